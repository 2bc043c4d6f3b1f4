object F: TF
  Caption = #55296'a'
end
