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
