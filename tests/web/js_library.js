// Reads one of the web build's script libraries (platform/web/js/*.js)
// without Emscripten: the little of its library format the files use, and
// the library's entries by name (`$HCC`, `hc_canvas_frame`, ...).
'use strict';
const fs = require('fs');

module.exports = function readLibrary(path) {
  const library = {};
  global.mergeInto = (into, lib) => Object.assign(into, lib);
  global.autoAddDeps = () => {};
  global.LibraryManager = { library };
  (0, eval)(fs.readFileSync(path, 'utf8'));
  return library;
};
