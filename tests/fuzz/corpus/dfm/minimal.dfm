object F: TF
end
