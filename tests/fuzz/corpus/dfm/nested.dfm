object F: TF
  Left = 1
  object P: TPanel
    object B: TButton
      OnClick = BClick
    end
  end
  object E: TEdit
  end
end
