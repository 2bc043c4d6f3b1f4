object F: TF
  Caption = #1056#1072 +
    'unfinished
