object Form1: TForm1
  Left = 321
  Top = 299
  BorderStyle = bsSingle
  Caption = ''
  ClientHeight = 88
  ClientWidth = 160
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  PixelsPerInch = 96
  TextHeight = 13
  object Label1: TLabel
    Left = 8
    Top = 4
    Width = 6
    Height = 22
    Caption = 'f'
    Font.Charset = RUSSIAN_CHARSET
    Font.Color = clWindowText
    Font.Height = -19
    Font.Name = 'Arial'
    Font.Style = [fsBold]
    ParentFont = False
  end
  object Label2: TLabel
    Left = 4
    Top = 28
    Width = 12
    Height = 22
    Caption = 'L'
    Font.Charset = RUSSIAN_CHARSET
    Font.Color = clWindowText
    Font.Height = -19
    Font.Name = 'Arial'
    Font.Style = [fsBold]
    ParentFont = False
  end
  object Edit1: TEdit
    Left = 20
    Top = 4
    Width = 69
    Height = 21
    TabOrder = 0
  end
  object Edit2: TEdit
    Left = 20
    Top = 28
    Width = 69
    Height = 21
    TabOrder = 1
  end
  object Button1: TButton
    Left = 12
    Top = 56
    Width = 137
    Height = 25
    Caption = #1056#1072#1089#1095#1080#1090#1072#1090#1100
    TabOrder = 2
    OnClick = Button1Click
  end
  object ComboBox1: TComboBox
    Left = 92
    Top = 4
    Width = 57
    Height = 21
    Style = csDropDown
    AutoComplete = True
    ItemHeight = 13
    ItemIndex = 1
    TabOrder = 3
    Text = #1052#1043#1094
    Items.Strings = (
      #1082#1043#1094
      #1052#1043#1094)
  end
end
