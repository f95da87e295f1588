// The world table on the page: after today's game its replay may be sent to the server behind the
// site, under the name typed in the game (editable), and today's table is shown with the player's
// row marked; the bar's "World" opens the same table at any time. The server plays every replay
// through the game's own rules and ranks what it found; the page only sends and shows. A site on a
// plain static host has no server behind it, and the page says so rather than fail quietly.
"use strict";
const TessarockWorld = (function () {
  const SENT = "tessarock-world-sent";  // { day, id } of the player's last stored game
  const NAME = "tessarock-world-name";  // the name last sent, offered when the game gave none
  const NAME_RULE = /^[A-Z ]{1,8}$/;

  const box = document.getElementById("world");
  const title = document.getElementById("world-title");
  const status = document.getElementById("world-status");
  const form = document.getElementById("world-send");
  const nameField = document.getElementById("world-name");
  const sendButton = document.getElementById("world-send-button");
  const table = document.getElementById("world-table");
  const rows = document.getElementById("world-rows");
  let pending = null;  // the replay of today's game not yet sent
  let onClose = null;

  function remembered(key) {
    try {
      return JSON.parse(localStorage.getItem(key));
    } catch (e) {
      return null;
    }
  }
  function remember(key, value) {
    try {
      localStorage.setItem(key, JSON.stringify(value));
    } catch (e) {
      // Storage refused (private browsing): the table is shown without the marked row next time.
    }
  }

  // The API's answer as { ok, status, body, message }. A server that is not ours (a plain file
  // host answers /api/ with its own page or error) is told apart by the answer not being JSON.
  function ask(path, options) {
    return fetch(path, Object.assign({ cache: "no-store" }, options || {})).then(function (response) {
      const json = (response.headers.get("Content-Type") || "").indexOf("application/json") === 0;
      if (!json) {
        return { ok: false, status: response.status, body: null,
                 message: "This site has no world table: it is served as plain files, without the " +
                          "Tessarock server behind it." };
      }
      return response.json().then(function (body) {
        const message = response.ok ? "" : (typeof body.error === "string" ? body.error : "The server refused (" +
                                            response.status + ").");
        return { ok: response.ok, status: response.status, body: body, message: message };
      }, function () {
        return { ok: false, status: response.status, body: null, message: "The server's answer could not be read." };
      });
    }, function () {
      return { ok: false, status: 0, body: null,
               message: "The world table cannot be reached: the network or the server is down." };
    });
  }

  function say(text, refused) {
    status.textContent = text;
    status.className = refused ? "refused" : "";
  }

  function cell(row, text) {
    const td = document.createElement("td");
    td.textContent = text;
    row.appendChild(td);
  }

  function addRow(entry, mine) {
    const row = document.createElement("tr");
    if (mine) {
      row.className = "you";
      row.setAttribute("aria-current", "true");
    }
    cell(row, String(entry.rank));
    cell(row, String(entry.name));
    cell(row, Number(entry.score).toLocaleString("en"));
    cell(row, entry.level > 0 ? String(entry.level) : "–");
    rows.appendChild(row);
    return row;
  }

  // The day's table, the player's own row marked (below the hundred when it is further down).
  function showTable(answer) {
    rows.textContent = "";
    const body = answer.body;
    title.textContent = "World table, " + body.day;
    const you = body.you || null;
    let marked = null;
    for (const entry of body.entries) {
      const row = addRow(entry, you !== null && entry.id === you.id);
      marked = marked || (row.className === "you" ? row : null);
    }
    if (you !== null && marked === null) {
      marked = addRow(you, true);
    }
    table.hidden = body.entries.length === 0 && you === null;
    if (table.hidden) {
      say("No game of " + body.day + " is in the table yet.");
    } else if (you !== null) {
      say("Your game is number " + you.rank + " of " + body.day + ".");
    } else {
      say("");
    }
    if (marked) {
      marked.scrollIntoView({ block: "nearest" });
    }
  }

  // Today's table; id is the player's own game (else the one last stored from this browser).
  function loadToday(id) {
    const sent = remembered(SENT);
    const mine = Number.isInteger(id) ? id : sent && Number.isInteger(sent.id) ? sent.id : 0;
    const query = mine > 0 ? "?id=" + mine : "";
    say("Asking the world table…");
    return ask("api/today" + query).then(function (answer) {
      if (answer.ok && answer.body && Array.isArray(answer.body.entries)) {
        showTable(answer);
      } else {
        table.hidden = true;
        say(answer.message || "The server's answer could not be read.", true);
      }
    });
  }

  function open(closed) {
    onClose = closed || null;
    title.textContent = "World table";
    form.hidden = pending === null;
    box.hidden = false;
    (pending ? nameField : document.getElementById("world-close")).focus();
    return loadToday();
  }

  function close() {
    box.hidden = true;
    if (onClose) {
      onClose();
    } else {
      document.getElementById("canvas").focus();
    }
  }

  function base64(bytes) {
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  }

  function send() {
    const name = nameField.value.toUpperCase();
    nameField.value = name;
    if (!NAME_RULE.test(name) || name.trim() === "") {
      say("A name is 1 to 8 of the letters A to Z and spaces.", true);
      nameField.focus();
      return Promise.resolve();
    }
    sendButton.disabled = true;
    say("Sending…");
    return ask("api/today", {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ name: name, replay: base64(pending) }),
    }).then(function (answer) {
      sendButton.disabled = false;
      remember(NAME, name);
      if (answer.ok || answer.status === 409) {
        // Stored now, or already: either way the table shows where the game stands.
        const id = answer.body && Number.isInteger(answer.body.id) ? answer.body.id : 0;
        if (id > 0) {
          remember(SENT, { id: id });
        }
        pending = null;
        form.hidden = true;
        return loadToday(id).then(function () {
          if (answer.status === 409) {
            say("This game was sent before. " + status.textContent);
          }
        });
      }
      say(answer.message, true);
      return null;
    });
  }

  // The game's name entry takes capitals and spaces; so does this field.
  nameField.addEventListener("input", function () {
    const at = nameField.selectionStart;
    nameField.value = nameField.value.toUpperCase();
    nameField.setSelectionRange(at, at);
  });
  form.addEventListener("submit", function (event) {
    event.preventDefault();
    send();
  });
  document.getElementById("world-close").addEventListener("click", close);
  document.getElementById("world-open").addEventListener("click", function () { open(); });
  // Keys typed here are the form's: the game's own key handler on the window does not see them.
  box.addEventListener("keydown", function (event) {
    event.stopPropagation();
    if (event.key === "Escape") {
      close();
    }
  });

  return {
    open: open,
    // Today's game has ended with this replay: the result box offers to send it.
    offer: function (bytes, gameName) {
      pending = bytes;
      const name = typeof gameName === "string" && gameName.trim() !== "" ? gameName : remembered(NAME);
      nameField.value = typeof name === "string" ? name.toUpperCase().slice(0, 8) : "";
    },
    hasOffer: function () { return pending !== null; },
  };
})();
