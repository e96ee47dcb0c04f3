// Runs inside the game's module before main(): the data folder on IndexedDB, the content archive the
// page downloaded, and the game's log lines on the console.
/* global Module, FS, IDBFS, addRunDependency, removeRunDependency */
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  if (Module.skilletContent) {
    FS.writeFile('/content.pack', new Uint8Array(Module.skilletContent));
    Module.skilletContent = null;
  }
  // The player's progress: a folder backed by IndexedDB, read in full before the game starts.
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('data-folder');
  FS.syncfs(true, function (err) {
    if (err) console.error('data folder: could not be read from IndexedDB: ' + err);
    // A store's -shm is the index of its -wal that SQLite keeps while it is open, rebuilt from the -wal
    // when missing; one written by an earlier page is stale (it describes that page's memory).
    FS.readdir('/data').forEach(function (name) {
      if (/-shm$/.test(name)) FS.unlink('/data/' + name);
    });
    removeRunDependency('data-folder');
  });
});

// Writes the data folder to IndexedDB; a call while a write is under way writes again after it.
(function () {
  var writing = false;
  var again = false;
  Module.skilletWrites = 0;
  Module.skilletWriting = function () { return writing || again; };
  Module.skilletWriteThrough = function () {
    if (writing) { again = true; return; }
    writing = true;
    FS.syncfs(false, function (err) {
      writing = false;
      Module.skilletWrites++;
      if (err) console.error('data folder: could not be written to IndexedDB: ' + err);
      if (again) { again = false; Module.skilletWriteThrough(); }
    });
  };
})();

Module.print = Module.print || function (line) { console.log(line); };
// The log's stderr lines: errors and warnings as such, the rest as plain lines.
Module.printErr = Module.printErr || function (line) {
  if (/^error: /.test(line)) console.error(line);
  else if (/^warning: /.test(line)) console.warn(line);
  else console.log(line);
};

// For whoever drives the page (the browser tests): where an object of the game's screens is, in CSS
// pixels, with its label's text; null when it is not on screen.
Module.skilletLocate = function (path) {
  return JSON.parse(Module.ccall('skillet_web_locate', 'string', ['string'], [path]));
};
