object F: TF
  Left = -2147483648
  Top = 2147483647
end
