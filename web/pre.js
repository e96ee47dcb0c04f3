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
    Module.skilletFolderRead(!err);
    // A store's -shm is the index of its -wal that SQLite keeps while it is open, rebuilt from the -wal
    // when missing; one written by an earlier page is stale (it describes that page's memory).
    FS.readdir('/data').forEach(function (name) {
      if (/-shm$/.test(name)) FS.unlink('/data/' + name);
    });
    removeRunDependency('data-folder');
  });
});

// Writes the data folder through to IndexedDB (in the layout the folder is read back from). Each call
// takes the folder's files as they are at that moment, a whole picture: the store's writer thread reaches
// the files only through this page's thread, between its calls, and SQLite's own journal makes any
// moment between two of its writes a state it recovers from. What changed since the last call is put in
// one transaction that is committed at once: the browser has it before the game goes on, and runs the
// transactions of a store in the order they were made, so calls never overtake one another.
(function () {
  var FOLDER = '/data';
  var STORE = 'FILE_DATA';  // IDBFS's object store: entries {timestamp, mode, contents} by path
  var written = {};         // path -> {mode, contents} as last put (or as read at the start)
  var pending = 0;
  Module.skilletWrites = 0;  // write transactions done
  Module.skilletWriting = function () { return pending > 0; };

  // The folder as it is now: each file (a -shm is memory SQLite keeps in a file, never stored) and folder.
  function picture() {
    var out = {};
    var look = [FOLDER];
    while (look.length) {
      var dir = look.pop();
      FS.readdir(dir).forEach(function (name) {
        if (name === '.' || name === '..' || /-shm$/.test(name)) return;
        var path = dir + '/' + name;
        var st = FS.stat(path);
        if (FS.isDir(st.mode)) {
          out[path] = { timestamp: st.mtime, mode: st.mode };
          look.push(path);
        } else if (FS.isFile(st.mode)) {
          out[path] = { timestamp: st.mtime, mode: st.mode, contents: FS.readFile(path) };  // a copy
        }
      });
    }
    return out;
  }
  function same(a, b) {
    if (!a || !b || a.mode !== b.mode) return false;
    if (!a.contents || !b.contents) return !a.contents && !b.contents;
    if (a.contents.length !== b.contents.length) return false;
    for (var i = 0; i < a.contents.length; i++) if (a.contents[i] !== b.contents[i]) return false;
    return true;
  }
  Module.skilletFolderRead = function (ok) {
    // What IndexedDB holds now, -shm files included (they are removed from it with the first write).
    written = {};
    if (!ok) return;  // unknown: the first write puts every file
    var look = [FOLDER];
    while (look.length) {
      var dir = look.pop();
      FS.readdir(dir).forEach(function (name) {
        if (name === '.' || name === '..') return;
        var path = dir + '/' + name;
        var st = FS.stat(path);
        written[path] = { mode: st.mode, contents: FS.isFile(st.mode) ? FS.readFile(path) : undefined };
        if (FS.isDir(st.mode)) look.push(path);
      });
    }
  };
  Module.skilletWriteThrough = function () {
    var db = IDBFS.dbs[FOLDER];  // opened when the folder was read
    if (!db) {
      IDBFS.getDB(FOLDER, function (err) {
        if (err) console.error('data folder: could not be written to IndexedDB: ' + err);
        else Module.skilletWriteThrough();
      });
      return;
    }
    var now = picture();
    var puts = Object.keys(now).filter(function (p) { return !same(now[p], written[p]); }).sort();
    var gone = Object.keys(written).filter(function (p) { return !now[p]; }).sort().reverse();
    if (!puts.length && !gone.length) return;
    var touched = puts.concat(gone);
    var tx;
    try {
      tx = db.transaction([STORE], 'readwrite', { durability: 'strict' });
      var store = tx.objectStore(STORE);
      puts.forEach(function (p) {
        store.put(now[p], p);
        written[p] = now[p];
      });
      gone.forEach(function (p) {
        store.delete(p);
        delete written[p];
      });
      if (tx.commit) tx.commit();  // to the disk now, not when this task ends
    } catch (e) {
      console.error('data folder: could not be written to IndexedDB: ' + e);
      touched.forEach(function (p) { written[p] = { mode: -1 }; });  // put or deleted again next time
      return;
    }
    pending++;
    tx.oncomplete = function () {
      pending--;
      Module.skilletWrites++;
    };
    tx.onabort = function () {
      pending--;
      var e = tx.error;
      console.error('data folder: could not be written to IndexedDB: ' + (e ? e.name + ': ' + e.message : 'aborted'));
      // Put or deleted again by the next call, unless a later call changed it meanwhile.
      touched.forEach(function (p) {
        if (written[p] === now[p]) written[p] = { mode: -1 };
      });
    };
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

// For whoever drives the page: the game's lifecycle (paused, behind "Tap to continue", the sound) and its
// screen size.
Module.skilletState = function () {
  return JSON.parse(Module.ccall('skillet_web_state', 'string', [], []));
};
