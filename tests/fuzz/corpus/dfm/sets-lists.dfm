object F: TF
  Font.Style = [fsBold, fsItalic]
  Anchors = []
  Ref = Form2.Button1
  Items.Strings = (
    'a'
    #1052#1043#1094
    42
    Ident)
  Empty = ()
end
