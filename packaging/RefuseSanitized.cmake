# A package built with sanitizers would need their run-time libraries and
# stop on the user's first leak report.
message(FATAL_ERROR "This build tree is configured with QW_SANITIZE=ON; package a Release tree instead.")
