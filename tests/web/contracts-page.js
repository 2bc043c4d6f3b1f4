// The contract suite's page: its output kept for the driver, its end noted.
// Run cannot end on the page, which keeps the program until it is closed:
// that one case is left out.
'use strict';

window.qwOutput = [];
var Module = {
  arguments: ['--gtest_filter=-FormContracts.RunEndsWhenTheMainFormClosesAndTakesTheFormsAndTheToolkitDown'],
  print: function (line) { window.qwOutput.push(line); },
  printErr: function (line) { window.qwOutput.push(line); },
  onExit: function (code) { window.qwExit = code; },
};
