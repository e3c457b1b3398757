// Runs before the game's module starts. The page's query becomes the command line
// (?autoplay&scene=Pac_Sand&seed=1 -> --autoplay --scene Pac_Sand --seed 1), and the
// settings folder /persist lives in the browser's IndexedDB: it is read back before
// main() runs and written out after every change of a setting.
Module.arguments = Module.arguments || (function () {
  var args = [];
  if (typeof location === 'undefined') return args;
  new URLSearchParams(location.search).forEach(function (value, key) {
    if (!/^[a-z][a-z0-9-]*$/.test(key)) {
      console.error('web: the query key "' + key + '" is not an option name; left out');
      return;
    }
    args.push('--' + key);
    if (value !== '') args.push(value);
  });
  return args;
})();

// Start-up times (performance.now(), ms from the page's start), for the page and the
// benchmark: the script running, the wasm ready (the runtime's first pre-run step, when
// the data package may still be on its way), the package's files in place, the saved
// settings read back, main().
var quillmarchMark = function (what) {
  var q = (globalThis.quillmarch = globalThis.quillmarch || {});
  (q.startup = q.startup || {})[what] = performance.now();
};
quillmarchMark('script');
Module.onRuntimeInitialized = function () { quillmarchMark('main'); };

Module.preRun = Module.preRun || [];
Module.preRun.unshift(function () {
  quillmarchMark('wasm');
  var remove = Module.removeRunDependency;  // the data package's files are all in place
  Module.removeRunDependency = function (id) {
    if (/^datafile_/.test(id)) quillmarchMark('data');
    remove(id);
  };
});
Module.preRun.push(function () {
  ENV.QM_WEB = '1';
  FS.mkdir('/persist');
  FS.mount(IDBFS, {}, '/persist');
  addRunDependency('persist');
  // The page opened the database while the game downloaded (index.html); one opened
  // some other way is left to the file system.
  (Module.persistDb || Promise.resolve(null)).then(function (db) {
    if (db && db.version === IDBFS.DB_VERSION && db.objectStoreNames.contains(IDBFS.DB_STORE_NAME)) IDBFS.dbs['/persist'] = db;
    else if (db) db.close();
    FS.syncfs(true, function (err) {
      if (err) console.error('web: saved progress could not be read from the browser (' + err + '); starting with defaults');
      quillmarchMark('persist');
      removeRunDependency('persist');
    });
  });
});

// One write-out at a time; a change during a write-out is written by a second one.
(function () {
  var busy = false, again = false;
  Module.quillmarchSync = function () {
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.error('web: progress could not be saved in the browser (' + err + ')');
      else (globalThis.quillmarch = globalThis.quillmarch || {}).syncs = ((globalThis.quillmarch.syncs || 0) + 1);
      if (again) { again = false; Module.quillmarchSync(); }
    });
  };
})();

// The front end's frame counter, published for the page (and the browser test) at the
// end of every frame; the very first frame (the start-up notice, shown 3 s by design) and
// the first frame of the main menu are announced on the console.
Module.quillmarchFrame = function (frames, steadyFrames, meanFrameMs, meanIntervalMs, scene, firstMenu) {
  var q = (globalThis.quillmarch = globalThis.quillmarch || {});
  q.stats = { frames: frames, steadyFrames: steadyFrames, meanFrameMs: meanFrameMs, meanIntervalMs: meanIntervalMs, scene: scene };
  if (frames === 1) {
    quillmarchMark('firstFrame');
    console.log('web: first frame ' + Math.round(performance.now()) + ' ms after the page started loading');
  }
  if (firstMenu) {
    q.menuShownAt = performance.now();
    quillmarchMark('menu');
    console.log('web: first main menu frame ' + Math.round(q.menuShownAt) + ' ms after the page started loading');
  }
};
