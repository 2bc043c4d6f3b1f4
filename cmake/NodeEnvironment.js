// Prepended to a wasm32 program run under node: getenv() sees node's
// environment (LC_ALL, QW_DIFF_CASES, GTEST_*) instead of emscripten's
// made-up one.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  Object.assign(ENV, process.env);
});
