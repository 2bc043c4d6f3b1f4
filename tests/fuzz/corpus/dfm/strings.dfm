object F: TF
  A = 'it''s'
  B = #1056#1072'x'#13#10
  C = 'first part ' +
    'second' +
    #1082
  D = #55357#56832
  E = ''
end
