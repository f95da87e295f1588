// Runs inside tessarock.js before the game: the game folder /Tessarock is mounted on IndexedDB
// and filled from it before main starts. The data package unpacks into /package, which the
// device's file names lay under the game folder (device_system_web.cpp). The game's own fsync
// after every save writes the folder back to IndexedDB.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  FS.mkdir("/Tessarock");
  FS.mount(IDBFS, {}, "/Tessarock");
  addRunDependency("tessarock-game-folder");
  FS.syncfs(true, function (error) {
    if (error) {
      if (Module["onStorageFailed"]) {
        Module["onStorageFailed"](String(error));
      }
      return;  // the dependency stays: the game does not start without its folder
    }
    removeRunDependency("tessarock-game-folder");
  });
});

// Closing when the tab goes. A phone ends a hidden tab without another event, and a closed tab
// runs no callback after its last handler, so Module.closeGame does the whole close inside the
// page's handler: it pushes the window's close on SDL's queue, lets the sleeping frame loop run
// on at once (the wake-up of its present sleep, emscripten_sleep or the still screen's wait, is
// called early here), serves the save's fsyncs by writing the folder to IndexedDB with every
// request made before returning, and writes the folder once more at the end. What the browser
// keeps then depends on no later callback.
Module["preRun"].push(function () {
  var folder = "/Tessarock";
  var held = {};        // every path the folder held at a write: what IndexedDB may still hold
  var closing = false;  // from the close on, an fsync is the synchronous write below
  var syncs = 0;        // writes begun, to tell the save's sleeps from the frame loop's
  var wakeLoop = null;  // ends the frame loop's present sleep early, or null

  function localEntries() {
    var entries = null;
    IDBFS.getLocalSet(FS.lookupPath(folder).node.mount, function (error, set) {
      entries = error ? null : set.entries;
    });
    return entries;
  }

  // Every put and delete is requested before this returns, in one transaction sent for commit.
  function writeFolderNow() {
    var db = IDBFS.dbs[folder];
    var entries = localEntries();
    if (!db || !entries) {
      return false;
    }
    try {
      var transaction = db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
      var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
      Object.keys(entries).sort().forEach(function (path) {
        held[path] = true;
        IDBFS.loadLocalEntry(path, function (error, entry) {
          if (!error) {
            store.put(entry, path);
          }
        });
      });
      Object.keys(held).forEach(function (path) {
        if (!entries[path]) {
          store.delete(path);
          delete held[path];
        }
      });
      if (typeof transaction.commit === "function") {
        transaction.commit();
      }
      return true;
    } catch (e) {
      return false;
    }
  }

  var syncfs = IDBFS.syncfs;
  IDBFS.syncfs = function (mount, populate, callback) {
    ++syncs;
    if (!populate && closing) {
      callback(writeFolderNow() ? null : new Error("IndexedDB refused the write"));
      return;
    }
    syncfs(mount, populate, function (error) {
      var entries = error ? null : localEntries();
      for (var path in entries || {}) {
        held[path] = true;
      }
      callback(error);
    });
  };

  var handleSleep = Asyncify.handleSleep;
  Asyncify.handleSleep = function (startAsync) {
    return handleSleep(function (wakeUp) {
      var woken = false;
      var before = syncs;
      var once = function (value) {
        if (!woken) {
          woken = true;
          if (wakeLoop === once) {
            wakeLoop = null;
          }
          wakeUp(value);
        }
      };
      startAsync(once);
      // A timed sleep may end early; a write to IndexedDB must finish first.
      if (!woken && syncs === before) {
        wakeLoop = once;
      }
    });
  };

  var ended = false;
  var gameEnded = Module["onGameEnded"];
  Module["onGameEnded"] = function (code) {
    ended = true;
    if (gameEnded) {
      gameEnded(code);
    }
  };

  // True when the game has ended by the time it returns (its game in play suspended and written).
  Module["closeGame"] = function () {
    if (ended) {
      return true;
    }
    if (!Module["calledRun"] || ABORT) {
      return false;
    }
    closing = true;
    // The window's close, as SDL hears it from a desktop: an SDL_QUIT event (type 0x100) on its
    // queue; SDL_Event is 56 bytes.
    var quit = _malloc(64);
    HEAPU8.fill(0, quit, quit + 64);
    HEAPU32[quit >> 2] = 0x100;
    _SDL_PushEvent(quit);
    _free(quit);
    // Each wake runs the loop to its next sleep; the close is taken at its next look at the
    // queue, a few sleeps at most. The bound only keeps a handler from running away.
    for (var turns = 0; turns < 1000 && wakeLoop && !ended; ++turns) {
      wakeLoop();
    }
    writeFolderNow();
    return ended;
  };
});
