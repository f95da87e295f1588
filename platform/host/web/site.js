// The page around the game: which device it plays (the page's own parameters, the player's
// choice, the screen's shape), fitting the picture by whole device pixels, loading with progress,
// full screen, sound from the first tap, closing the game when the tab goes, and the offline copy.
"use strict";
(function () {
  // The build writes the site's version and the files' sizes here (cmake/web_site.cmake).
  const SITE = /*@SITE@*/ null;

  const page = document.getElementById("page");
  const canvas = document.getElementById("canvas");
  const bar = document.getElementById("bar");
  const message = document.getElementById("message");
  const notice = document.getElementById("notice");
  const fullscreenButton = document.getElementById("fullscreen");
  const chooseButton = document.getElementById("choose");
  const choices = document.getElementById("choices");
  const safeArea = document.getElementById("safe-area");
  const errors = [];

  function say(text, button, action) {
    message.textContent = text;
    if (button) {
      const b = document.createElement("button");
      b.type = "button";
      b.textContent = button;
      b.addEventListener("click", action);
      message.appendChild(b);
      b.focus();
    }
  }

  function warn(text) {
    notice.textContent = text;
    notice.hidden = false;
    setTimeout(function () { notice.hidden = true; }, 8000);
  }

  // --- The device: the address's own parameters, else the player's choice, else the screen ---
  const SIZES = ["240x320", "320x240", "240x240", "320x320", "176x220"];
  const STORED = "tessarock.device";

  function readChoice() {
    try {
      const stored = JSON.parse(localStorage.getItem(STORED) || "null");
      if (stored && typeof stored === "object") {
        return {
          kind: stored.kind === "smartphone" || stored.kind === "pocketpc" ? stored.kind : null,
          size: SIZES.indexOf(stored.size) >= 0 ? stored.size : null,
        };
      }
    } catch (e) {
      // unreadable or refused storage: as if nothing was chosen
    }
    return { kind: null, size: null };
  }

  function writeChoice(choice) {
    try {
      localStorage.setItem(STORED, JSON.stringify(choice));
      return true;
    } catch (e) {
      return false;
    }
  }

  const YES = ["", "1", "true", "yes", "on"];
  const NO = ["0", "false", "no", "off"];

  // Only size, smartphone, pocketpc, today and replay, in any case; every other parameter (a
  // link's tracking tags, say) belongs to someone else and is left alone. Nothing is passed to the
  // game as it stands: the page builds the game's options itself.
  function readAddress(search) {
    const asked = { kind: null, size: null, today: false, replay: null };
    const problems = [];
    for (const [rawKey, rawValue] of new URLSearchParams(search)) {
      const key = rawKey.toLowerCase();
      const value = rawValue.trim().toLowerCase();
      if (key === "size") {
        if (/^[0-9]{1,4}x[0-9]{1,4}$/.test(value)) {
          asked.size = value;
        } else {
          problems.push("size=" + rawValue + " is not WIDTHxHEIGHT (such as 240x320)");
        }
      } else if (key === "today") {
        if (YES.indexOf(value) >= 0 || NO.indexOf(value) >= 0) {
          asked.today = YES.indexOf(value) >= 0;
        } else {
          problems.push("today=" + rawValue + " is neither on nor off");
        }
      } else if (key === "replay") {
        // A replay among this site's files: the page fetches it and the game watches it.
        let url = null;
        try {
          url = new URL(rawValue.trim(), location.href);
        } catch (e) {
          url = null;
        }
        if (url && url.origin === location.origin) {
          asked.replay = url.href;
        } else {
          problems.push("replay=" + rawValue + " is not a file of this site");
        }
      } else if (key === "smartphone" || key === "pocketpc") {
        if (YES.indexOf(value) >= 0) {
          asked.kind = key;
        } else if (NO.indexOf(value) >= 0) {
          asked.kind = key === "smartphone" ? "pocketpc" : "smartphone";
        } else {
          problems.push(key + "=" + rawValue + " is neither on nor off");
        }
      }
    }
    return { asked: asked, problems: problems };
  }

  // A phone or tablet: its main pointer is a finger (a laptop with a touch screen keeps its mouse).
  function touchDevice() {
    return !!window.matchMedia && matchMedia("(pointer: coarse)").matches;
  }

  function viewportSize() {
    const v = window.visualViewport;
    return v ? { width: v.width, height: v.height } : { width: innerWidth, height: innerHeight };
  }

  const address = readAddress(location.search);
  const chosen = readChoice();
  function automaticSize() {
    if (!touchDevice()) {
      return "240x320";
    }
    const room = viewportSize();
    return room.width > room.height ? "320x240" : "240x320";
  }
  const device = {
    kind: address.asked.kind || chosen.kind || "pocketpc",
    size: address.asked.size || chosen.size || automaticSize(),
  };
  const [gameWidth, gameHeight] = device.size.split("x").map(Number);
  if (address.problems.length) {
    warn("The address's " + address.problems.join("; ") + ": the game starts as " + device.size + " " +
         (device.kind === "smartphone" ? "Smartphone" : "Pocket PC") + ".");
  }

  // Where the page puts a replay for the game to watch, and the replay dropped on the page, kept
  // over the reload that starts the game again with it.
  const REPLAY_FILE = "/tmp/tessarock.replay";
  const DROPPED = "tessarock-dropped-replay";
  let replayBytes = null;
  let replayName = "";  // as the player knows it: the file dropped, or the address's

  function deviceArguments() {
    const args = ["--scale=1", "--size=" + device.size, "--" + device.kind];
    if (replayBytes) {
      args.push("--replay=" + REPLAY_FILE);
    } else if (address.asked.today) {
      args.push("--today");
    }
    return args;
  }

  // The replay the game is to watch: one dropped on the page before the reload, else the
  // address's; the game starts without one when it cannot be had, and says so.
  function fetchReplay() {
    let dropped = null;
    try {
      dropped = JSON.parse(sessionStorage.getItem(DROPPED) || "null");
      sessionStorage.removeItem(DROPPED);
    } catch (e) {
      dropped = null;
    }
    if (dropped && typeof dropped.name === "string" && typeof dropped.bytes === "string") {
      replayName = dropped.name;
      replayBytes = Uint8Array.from(atob(dropped.bytes), function (c) { return c.charCodeAt(0); });
      return Promise.resolve();
    }
    if (!address.asked.replay) {
      return Promise.resolve();
    }
    return fetch(address.asked.replay).then(function (response) {
      if (!response.ok) {
        throw new Error(response.status + " " + response.statusText);
      }
      return response.arrayBuffer();
    }).then(function (buffer) {
      replayName = decodeURIComponent(new URL(address.asked.replay).pathname.split("/").pop());
      replayBytes = new Uint8Array(buffer);
    }).catch(function (error) {
      warn("The replay " + address.asked.replay + " could not be fetched (" + error.message + ").");
    });
  }

  page.addEventListener("dragover", function (event) { event.preventDefault(); });
  page.addEventListener("drop", function (event) {
    event.preventDefault();
    const file = event.dataTransfer && event.dataTransfer.files[0];
    if (!file) {
      return;
    }
    file.arrayBuffer().then(function (buffer) {
      const bytes = new Uint8Array(buffer);
      let text = "";
      for (let i = 0; i < bytes.length; i += 0x8000) {
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      }
      try {
        sessionStorage.setItem(DROPPED, JSON.stringify({ name: file.name, bytes: btoa(text) }));
      } catch (e) {
        warn("The replay " + file.name + " is too big for this page to keep.");
        return;
      }
      // Leaving the page suspends a game in play, as the tab's closing does.
      location.reload();
    });
  });

  // --- Today's result ------------------------------------------------------------------------
  // After today's game the game hands the page its result line, the replay's file name, the
  // replay's bytes and the name typed last in the game (Host::Share). The box offers the line to
  // copy, the replay to download and the game to send to the world table (world.js) under that
  // name; a further offer is one more button in the box's row that reads todayResult.
  const resultBox = document.getElementById("share");
  const resultLink = document.getElementById("share-download");
  const resultWorld = document.getElementById("share-world");
  const world = typeof TessarockWorld === "undefined" ? null : TessarockWorld;
  let todayResult = null;  // { text, fileName, bytes } of the last game of the day played here

  function showResult() {
    resultWorld.hidden = world === null;
    resultWorld.textContent = world && world.hasOffer() ? "Send to the world table" : "World table";
    resultBox.hidden = false;
  }
  function offerResult(text, fileName, bytes, playerName) {
    todayResult = { text: text, fileName: fileName, bytes: bytes };
    document.getElementById("share-text").textContent = text;
    if (resultLink.href) {
      URL.revokeObjectURL(resultLink.href);
    }
    resultLink.href = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    resultLink.download = fileName;
    if (world) {
      world.offer(bytes, playerName || "");
    }
    showResult();
  }
  document.getElementById("share-copy").addEventListener("click", function () {
    const copied = navigator.clipboard && navigator.clipboard.writeText ?
      navigator.clipboard.writeText(todayResult.text) : Promise.reject(new Error("no clipboard"));
    copied.catch(function () {
      // The line is selectable whole: the player copies it by hand.
      getSelection().selectAllChildren(document.getElementById("share-text"));
      warn("The browser did not let the page copy: the line is selected to copy by hand.");
    });
  });
  // The world table's dialog in place of the box; closed, it gives the box back.
  resultWorld.addEventListener("click", function () {
    resultBox.hidden = true;
    world.open(function () {
      showResult();
      document.getElementById("share-close").focus();
    });
  });
  document.getElementById("share-close").addEventListener("click", function () {
    resultBox.hidden = true;
    canvas.focus();
  });

  // --- Fitting: the largest whole number of device pixels per game pixel ---------------------
  const BAR = 44;  // CSS pixels of the strip the page's buttons keep to

  function insets() {
    const s = getComputedStyle(safeArea);
    return {
      top: parseFloat(s.paddingTop) || 0, right: parseFloat(s.paddingRight) || 0,
      bottom: parseFloat(s.paddingBottom) || 0, left: parseFloat(s.paddingLeft) || 0,
    };
  }

  function wholeScale(w, h, roomWidth, roomHeight, ratio) {
    return Math.floor(Math.min(Math.floor(roomWidth * ratio) / w, Math.floor(roomHeight * ratio) / h));
  }

  // Only once the game has sized the canvas to its screen: a CSS size before that would become
  // the window's size (SDL reads it when it makes the window).
  function gameSized() {
    return canvas.width === gameWidth && canvas.height === gameHeight;
  }

  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const room = viewportSize();
    const edge = insets();
    const left = edge.left, top = edge.top;
    const width = Math.max(0, room.width - edge.left - edge.right);
    const height = Math.max(0, room.height - edge.top - edge.bottom);
    // The buttons go below the picture or to its right, whichever leaves the picture larger; in
    // full screen there are none (Escape or F11 leaves it).
    const strip = document.fullscreenElement ? 0 : BAR;
    bar.hidden = strip === 0;
    const w = gameWidth, h = gameHeight;
    const below = wholeScale(w, h, width, height - strip, ratio);
    const beside = wholeScale(w, h, width - strip, height, ratio);
    let column = beside > below;
    let scale = column ? beside : below;
    if (scale < 1) {
      // Too small a screen for one device pixel a game pixel: the whole picture, shrunk, rather
      // than part of it.
      const fitBelow = Math.min(width / w, (height - strip) / h), fitBeside = Math.min((width - strip) / w, height / h);
      column = fitBeside > fitBelow;
      scale = Math.max(fitBelow, fitBeside) * ratio;
    }
    const pictureWidth = w * scale / ratio, pictureHeight = h * scale / ratio;
    const areaWidth = column ? width - strip : width, areaHeight = column ? height : height - strip;
    // Placed on whole device pixels too, so no column of game pixels is drawn a pixel wider.
    const x = left + Math.max(0, Math.floor((areaWidth - pictureWidth) / 2 * ratio)) / ratio;
    const y = top + Math.max(0, Math.floor((areaHeight - pictureHeight) / 2 * ratio)) / ratio;
    if (gameSized()) {
      canvas.style.width = pictureWidth + "px";
      canvas.style.height = pictureHeight + "px";
      canvas.style.left = x + "px";
      canvas.style.top = y + "px";
    }
    bar.classList.toggle("column", column);
    if (column) {
      Object.assign(bar.style, { left: (x + pictureWidth) + "px", top: top + "px", width: BAR + "px",
                                 height: height + "px" });
    } else {
      Object.assign(bar.style, { left: left + "px", top: (y + pictureHeight) + "px", width: width + "px",
                                 height: BAR + "px" });
    }
    page.dataset.scale = String(scale);
  }

  window.addEventListener("resize", fit);
  window.addEventListener("orientationchange", fit);
  if (window.visualViewport) {
    visualViewport.addEventListener("resize", fit);
  }
  document.addEventListener("fullscreenchange", function () {
    fullscreenButton.hidden = !!document.fullscreenElement || !document.fullscreenEnabled;
    fit();
  });
  new MutationObserver(fit).observe(canvas, { attributes: true, attributeFilter: ["width", "height"] });
  if (window.matchMedia) {
    // A move to a screen of another pixel density changes no size, only the ratio.
    let density = matchMedia("(resolution: " + (window.devicePixelRatio || 1) + "dppx)");
    const moved = function () {
      density.removeEventListener("change", moved);
      density = matchMedia("(resolution: " + (window.devicePixelRatio || 1) + "dppx)");
      density.addEventListener("change", moved);
      fit();
    };
    density.addEventListener("change", moved);
  }
  fit();

  // --- Full screen: the page's container, so the buttons and the fit stay the page's ---------
  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function () {});
    } else if (page.requestFullscreen) {
      page.requestFullscreen({ navigationUI: "hide" }).catch(function () {});
    }
    canvas.focus();
  }
  fullscreenButton.addEventListener("click", toggleFullScreen);
  fullscreenButton.hidden = !document.fullscreenEnabled;
  // F11 and Alt+Enter are taken before the game sees them: its own full screen would resize
  // the canvas rather than the page.
  window.addEventListener("keydown", function (event) {
    if (event.key === "F11" || (event.key === "Enter" && event.altKey)) {
      event.preventDefault();
      event.stopImmediatePropagation();
      if (!event.repeat) {
        toggleFullScreen();
      }
    }
  }, true);

  // --- The device chooser ------------------------------------------------------------------
  function openChoices() {
    choices.elements.kind.value = device.kind;
    const size = address.asked.size || chosen.size;
    choices.elements.size.value = SIZES.indexOf(size) >= 0 ? size : "";  // else: fit this screen
    choices.hidden = false;
  }
  chooseButton.addEventListener("click", openChoices);
  document.getElementById("choices-cancel").addEventListener("click", function () {
    choices.hidden = true;
    canvas.focus();
  });
  choices.addEventListener("submit", function (event) {
    event.preventDefault();
    const choice = { kind: choices.elements.kind.value || "pocketpc", size: choices.elements.size.value || null };
    if (!writeChoice(choice)) {
      warn("This browser keeps nothing for this site, so the choice lasts only until the page is closed.");
    }
    // The address's own device parameters would overrule the choice: they go, the rest stays.
    const kept = new URLSearchParams();
    for (const [key, value] of new URLSearchParams(location.search)) {
      if (["size", "smartphone", "pocketpc"].indexOf(key.toLowerCase()) < 0) {
        kept.append(key, value);
      }
    }
    const query = kept.toString();
    // Leaving the page suspends a game in play, as the tab's closing does.
    location.replace(location.pathname + (query ? "?" + query : "") + location.hash);
  });

  // --- Sound from the first tap or key on the game -----------------------------------------
  // A phone lets a page's sound start only inside a tap's or key's own handler (touchend,
  // pointerdown, keydown), and the game's own handlers do not count: they run later, between
  // its frames. The context the game's audio will use is made (or resumed) here, so the first
  // tap on the canvas itself starts the sound.
  function startSound() {
    const Module = window.Module;
    if (!Module || document.hidden) {
      return;
    }
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    Module.SDL2 = Module.SDL2 || {};
    if (!Module.SDL2.audioContext && AudioContextClass) {
      try {
        Module.SDL2.audioContext = new AudioContextClass();
      } catch (e) {
        return;
      }
    }
    const context = Module.SDL2.audioContext;
    if (context && context.state !== "running" && context.state !== "closed") {
      context.resume().catch(function () {});
    }
  }
  for (const kind of ["pointerdown", "touchend", "mousedown", "keydown"]) {
    canvas.addEventListener(kind, startSound, { capture: true, passive: true });
  }
  window.addEventListener("keydown", startSound, { capture: true, passive: true });

  // --- Closing when the tab goes -------------------------------------------------------------
  // Hidden, frozen or closed, the tab may never run again (phones end hidden tabs as they need):
  // the game is closed as its window's close button closes it, which suspends a game in play and
  // saves it, all before the handler returns (tessarock_page.js). Shown again, the page starts
  // afresh, and the game offers CONTINUE.
  let closedByPage = false;
  let ended = false;
  function tabGoes() {
    const Module = window.Module;
    if (!ended && Module && typeof Module.closeGame === "function" && Module.calledRun) {
      closedByPage = true;  // before the call: the game ends inside it
      Module.closeGame();
    }
    const context = Module && Module.SDL2 && Module.SDL2.audioContext;
    if (context && context.state === "running") {
      context.suspend().catch(function () {});
    }
  }
  document.addEventListener("visibilitychange", function () {
    if (document.hidden) {
      tabGoes();
    } else if (closedByPage) {
      location.reload();
    }
  });
  window.addEventListener("pagehide", tabGoes);
  document.addEventListener("freeze", tabGoes);
  window.addEventListener("pageshow", function (event) {
    // Back from the browser's page cache with a game that was closed on the way out.
    if (event.persisted && closedByPage) {
      location.reload();
    }
  });

  // --- Loading ------------------------------------------------------------------------------
  // The game's script is asked for at once too (a preload in index.html) and run from a file, so
  // a policy that allows no inline script lets it run.
  const FILES = ["tessarock.wasm", "tessarock.data"];
  const loaded = {};
  const progress = {};

  function megabytes(bytes) { return (bytes / 1048576).toFixed(1); }

  function showProgress() {
    let done = 0, total = 0;
    for (const name of FILES) {
      const p = progress[name] || { loaded: 0, total: 0 };
      done += p.loaded;
      total += Math.max(p.total, p.loaded);
    }
    if (message.dataset.state !== "loading") {
      return;
    }
    message.textContent = "Loading Tessarock…" + (total ? " " + megabytes(done) + " of " + megabytes(total) + " MB" : "");
    const bar = document.createElement("progress");
    if (total) {
      bar.max = total;
      bar.value = done;
    }
    message.appendChild(bar);
  }

  // One file, counted as it arrives. The sizes the build wrote count what arrives, also when the
  // server compresses (the length it sends is then the compressed one).
  function download(name) {
    const known = SITE && SITE.sizes && SITE.sizes[name];
    progress[name] = { loaded: 0, total: known || 0 };
    return fetch(name, { cache: "no-cache" }).then(function (response) {
      if (!response.ok) {
        throw new Error("the server answered " + response.status + (response.statusText ? " " + response.statusText : ""));
      }
      if (!known && !response.headers.get("Content-Encoding")) {
        progress[name].total = Number(response.headers.get("Content-Length")) || 0;
      }
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer();
      }
      const reader = response.body.getReader();
      const parts = [];
      let received = 0;
      function next() {
        return reader.read().then(function (step) {
          if (step.done) {
            const whole = new Uint8Array(received);
            let at = 0;
            for (const part of parts) {
              whole.set(part, at);
              at += part.length;
            }
            return whole.buffer;
          }
          parts.push(step.value);
          received += step.value.length;
          progress[name].loaded = received;
          showProgress();
          return next();
        });
      }
      return next();
    }).then(function (bytes) {
      progress[name].loaded = progress[name].total = bytes.byteLength;
      loaded[name] = bytes;
      showProgress();
    });
  }

  // Every file not yet here; a failure names its file and offers to try again (only the missing).
  function downloadAll() {
    message.dataset.state = "loading";
    showProgress();
    const failed = [];
    return Promise.all(FILES.filter(function (name) { return !loaded[name]; }).map(function (name) {
      return download(name).catch(function (error) {
        failed.push(name + ": " + (error && error.message ? error.message : String(error)));
      });
    })).then(function () {
      if (!failed.length) {
        return true;
      }
      message.dataset.state = "failed";
      return new Promise(function (resolve) {
        say("Tessarock's files could not all be loaded:\n" + failed.join("\n") +
            "\nCheck the connection, then try again.", "Try again", function () {
          resolve(downloadAll());
        });
      });
    });
  }

  function storageAvailable() {
    return new Promise(function (resolve) {
      let request;
      try {
        request = indexedDB.open("tessarock-probe");
      } catch (e) {
        resolve(false);
        return;
      }
      request.onsuccess = function () { request.result.close(); resolve(true); };
      request.onerror = function () { resolve(false); };
    });
  }

  function gameEnded(code) {
    ended = true;
    if (closedByPage) {
      return;  // the tab went; shown again, the page starts afresh
    }
    document.title = "Tessarock (ended)";
    if (code === 0) {
      say("Tessarock has ended.", "Play again", function () { location.reload(); });
    } else {
      say("Tessarock could not start:\n" + errors.join("\n"), "Try again", function () { location.reload(); });
    }
  }

  function start() {
    const Module = window.Module = window.Module || {};
    Object.assign(Module, {
      canvas: canvas,
      arguments: deviceArguments(),
      wasmBinary: loaded["tessarock.wasm"],
      getPreloadedPackage: function (name) {
        const data = loaded["tessarock.data"];
        loaded["tessarock.data"] = null;  // the package owns it now
        return data;
      },
      print: function (text) { console.log(text); },
      printErr: function (text) {
        errors.push(text);
        console.warn(text);
        // What the game says of the replay the page gave it (one it cannot play) is the
        // player's to read, under the file's own name.
        if (replayBytes && text.indexOf("cannot play " + REPLAY_FILE) >= 0) {
          warn("Tessarock " + text.replace(/^tessarock: /, "").split(REPLAY_FILE).join(replayName) + ".");
        }
      },
      onStorageFailed: function (why) {
        say("Tessarock cannot keep its settings, high scores and suspended game: the browser's storage " +
            "(IndexedDB) is not available (" + why + ").\nAllow this site to store data, or leave private " +
            "browsing, and reload the page.");
      },
      onRuntimeInitialized: function () {
        message.dataset.state = "";
        say("");
        canvas.focus();
        registerOfflineCopy();
        // Hidden while it loaded: closed as soon as it runs, as a tab hidden later would be.
        setTimeout(function () {
          if (document.hidden) {
            tabGoes();
          }
        }, 0);
      },
      onGameEnded: gameEnded,
      onShare: offerResult,
      preRun: [function () {
        if (replayBytes) {
          FS.writeFile(REPLAY_FILE, replayBytes);
        }
      }],
      onAbort: function (what) {
        say("Tessarock stopped with an error:\n" + what, "Reload", function () { location.reload(); });
      },
    });
    runScript();
  }

  function runScript() {
    const script = document.createElement("script");
    script.src = "tessarock.js";
    script.onerror = function () {
      script.remove();
      say("Tessarock's files could not all be loaded:\ntessarock.js: the download failed\n" +
          "Check the connection, then try again.", "Try again", function () {
        say("Loading Tessarock…");
        runScript();
      });
    };
    document.body.appendChild(script);
  }

  // The site's files for the next visit, offline too; a new build replaces them all at once.
  function registerOfflineCopy() {
    if ("serviceWorker" in navigator && window.isSecureContext) {
      navigator.serviceWorker.register("sw.js").catch(function (error) {
        console.warn("Tessarock will not be kept for offline play:", error);
      });
    }
  }

  window.addEventListener("error", function (event) {
    say("Tessarock stopped with an error:\n" + event.message, "Reload", function () { location.reload(); });
  });

  if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
    say("Tessarock needs WebAssembly, which this browser does not offer (or has turned off).\n" +
        "Any current Chrome, Firefox, Safari or Edge will do.");
    return;
  }
  if (typeof indexedDB === "undefined") {
    say("Tessarock needs the browser's storage (IndexedDB) for its settings, high scores and " +
        "suspended game, and this browser offers none here.\nLeave private browsing, or allow this " +
        "site to store data, and reload the page.");
    return;
  }
  const files = downloadAll();

  function startWithStorage() {
    Promise.all([storageAvailable(), files]).then(function (results) {
      if (!results[0]) {
        window.Module = {};
        say("Tessarock needs the browser's storage (IndexedDB) for its settings, high scores and " +
            "suspended game, and this site may not use it.\nAllow this site to store data, or leave " +
            "private browsing, and reload the page.");
        return;
      }
      fetchReplay().then(start);
    });
  }

  // Every tab of this site shares one game folder in IndexedDB, and the last save would win: as
  // on the desktop only one copy runs. The lock is taken before the folder is mounted and held
  // for the page's life; the browser frees it when the tab closes, and a tab that waited for it
  // starts then. A browser without Web Locks (or a page it will not give them, such as one not
  // served securely) starts as before.
  let started = false;
  function startOnce() {
    if (!started) {
      started = true;
      startWithStorage();
    }
  }
  if (!navigator.locks || typeof navigator.locks.request !== "function") {
    startOnce();
    return;
  }
  function holdLock(lock) {
    startOnce();
    return new Promise(function () {});
  }
  navigator.locks.request("tessarock-game-folder", { ifAvailable: true }, function (lock) {
    if (lock !== null) {
      return holdLock(lock);
    }
    files.then(function () {
      if (!started) {
        message.dataset.state = "waiting";
        say("Tessarock is already open in another tab or window of this browser. It starts here as soon " +
            "as that one is closed.");
      }
    });
    navigator.locks.request("tessarock-game-folder", holdLock).catch(startOnce);
    return undefined;
  }).catch(startOnce);
})();
