// The progress store in localStorage with a second copy in IndexedDB, the
// ad configuration over fetch, links in a new tab, and what the browser says
// about the device.
var HcServicesLibrary = {
  $HCS__postset: 'HCS.start();',
  $HCS: {
    requests: {},  // id -> AbortController
    done: function (id, ok, status, bytes, error) {
      if (!(id in HCS.requests)) return;  // cancelled
      delete HCS.requests[id];
      var body = 0, length = 0;
      if (bytes && bytes.length) {
        body = _malloc(bytes.length);
        HEAPU8.set(bytes, body);
        length = bytes.length;
      }
      var err = error ? allocateUTF8(error) : 0;
      Module._hc_http_done(id, ok ? 1 : 0, status, body, length, err);
      if (err) _free(err);
    },

    // The second copy of the stores: IndexedDB, which the browser keeps apart
    // from localStorage. It is read before the game starts, so that the boot
    // sees both; a browser that does not answer in time starts the game
    // without it, and a late answer still counts for the next save.
    copies: {},          // key -> text the copy holds
    db: null,
    opening: null,       // callbacks waiting for the database
    copyRead: 'not yet',
    copyWrite: 'none',
    copyWaitMs: 1500,
    persist: { atBoot: null, asked: false, granted: null },

    start: function () {
      if (typeof window === 'undefined') return;
      if (HCS.canPersist() && navigator.storage.persisted) {
        navigator.storage.persisted().then(function (p) { HCS.persist.atBoot = !!p; }, function () {});
      }
      addRunDependency('hc-store-copy');
      var waiting = true;
      var go = function () {
        if (!waiting) return;
        waiting = false;
        clearTimeout(timer);
        removeRunDependency('hc-store-copy');
      };
      var timer = setTimeout(function () { HCS.copyRead = 'timed out'; go(); }, HCS.copyWaitMs);
      HCS.open(function (db, why) {
        if (!db) {
          HCS.copyRead = why;
          go();
          return;
        }
        try {
          var all = db.transaction('stores', 'readonly').objectStore('stores').getAll();
          all.onsuccess = function () {
            all.result.forEach(function (r) {
              if (r && typeof r.name === 'string' && typeof r.text === 'string') HCS.copies[r.name] = r.text;
            });
            HCS.copyRead = waiting ? 'read' : 'read late';
            go();
          };
          all.onerror = function () { HCS.copyRead = 'failed: ' + HCS.why(all.error); go(); };
        } catch (e) {
          HCS.copyRead = 'failed: ' + HCS.why(e);
          go();
        }
      });
    },

    why: function (e) { return String((e && e.name) || e || 'unknown'); },

    canPersist: function () {
      return typeof navigator !== 'undefined' && !!navigator.storage && typeof navigator.storage.persist === 'function';
    },

    // done(db) once open, or done(null, why).
    open: function (done) {
      if (HCS.db) return done(HCS.db);
      if (HCS.opening) return HCS.opening.push(done);
      HCS.opening = [done];
      var finish = function (db, why) {
        var waiting = HCS.opening;
        HCS.opening = null;
        HCS.db = db;
        waiting.forEach(function (f) { f(db, why); });
      };
      // Opened at whatever version it has (a new one is made at 1).
      var attempt = function (version) {
        var req = version ? indexedDB.open('hungry-critter', version) : indexedDB.open('hungry-critter');
        req.onupgradeneeded = function () {
          if (!req.result.objectStoreNames.contains('stores')) req.result.createObjectStore('stores', { keyPath: 'name' });
        };
        req.onsuccess = function () {
          var db = req.result;
          // A database of that name without the game's store: add it.
          if (!db.objectStoreNames.contains('stores')) {
            db.close();
            try {
              return attempt(db.version + 1);
            } catch (e) {
              return finish(null, 'failed: ' + HCS.why(e));
            }
          }
          // Another version of the game in another tab wants the database.
          db.onversionchange = function () { db.close(); if (HCS.db === db) HCS.db = null; };
          finish(db);
        };
        req.onerror = function (e) {
          if (e && e.preventDefault) e.preventDefault();
          finish(null, 'failed: ' + HCS.why(req.error));
        };
      };
      try {
        attempt(0);
      } catch (e) {
        finish(null, 'unavailable: ' + HCS.why(e));  // no IndexedDB, or storage turned off
      }
    },

    putCopy: function (key, text) {
      HCS.open(function (db, why) {
        if (!db) {
          HCS.copyWrite = why;
          return;
        }
        try {
          // Strict: on disk before it counts, as the desktop's file is.
          var tx = db.transaction('stores', 'readwrite', { durability: 'strict' });
          tx.objectStore('stores').put({ name: key, text: text });
          tx.oncomplete = function () { HCS.copies[key] = text; HCS.copyWrite = 'ok'; };
          tx.onabort = function () { HCS.copyWrite = 'failed: ' + HCS.why(tx.error); };
        } catch (e) {
          HCS.copyWrite = 'failed: ' + HCS.why(e);
          if (HCS.db === db) HCS.db = null;  // closed under us: open it again next time
        }
      });
    },

    // A short line over the bottom of the game's display, in its colours,
    // that lets every tap through and fades by itself. While the page is
    // hidden it waits to be seen.
    notice: function (text, refused) {
      if (typeof document === 'undefined') return;
      if (document.hidden) {
        HCS.waiting = [text, refused];
        return;
      }
      var el = HCS.noticeEl;
      if (!el) {
        el = HCS.noticeEl = document.createElement('div');
        el.id = 'hc-notice';
        el.setAttribute('role', 'status');
        el.setAttribute('aria-live', 'polite');
        el.style.cssText = 'position:fixed;z-index:5;box-sizing:border-box;pointer-events:none;opacity:0;' +
          'transition:opacity 0.3s;transform:translateY(-100%);text-align:center;line-height:1.35;' +
          'background:#fff8ee;color:#5a3b2e;border-style:solid;border-color:#5a3b2e;' +
          'font-family:"Noto Sans CJK JP","Hiragino Sans","Hiragino Kaku Gothic ProN",sans-serif;';
        document.body.appendChild(el);
        document.addEventListener('visibilitychange', function () {
          if (document.hidden || !HCS.waiting) return;
          var n = HCS.waiting;
          HCS.waiting = null;
          HCS.notice(n[0], n[1]);
        });
      }
      // Laid out in display units inside the letterbox, like the game.
      var c = Module.canvas || document.getElementById('game');
      var r = c ? c.getBoundingClientRect() : { left: 0, top: 0, width: innerWidth, height: innerHeight };
      var u = Math.min(r.width / 320, r.height / 480);
      var px = function (units) { return (units * u).toFixed(2) + 'px'; };
      el.style.left = (r.left + (r.width - 320 * u) / 2 + 20 * u).toFixed(2) + 'px';
      el.style.top = (r.top + (r.height + 480 * u) / 2 - 12 * u).toFixed(2) + 'px';
      el.style.width = px(280);
      el.style.padding = px(6) + ' ' + px(10);
      el.style.borderWidth = px(2);
      el.style.borderRadius = px(12);
      el.style.fontSize = px(11);
      el.style.boxShadow = '0 ' + px(3) + ' 0 rgba(90,59,46,0.3)';
      el.textContent = '';
      text.split('\n').forEach(function (line, i) {
        var d = document.createElement('div');
        d.textContent = line;
        if (i === 0) { d.style.fontWeight = 'bold'; d.style.fontSize = '1.15em'; }
        if (i === 0 && refused) d.style.color = '#d2572b';
        el.appendChild(d);
      });
      el.setAttribute('data-kind', refused ? 'refused' : 'saved');
      el.style.opacity = '1';
      clearTimeout(HCS.noticeTimer);
      HCS.noticeTimer = setTimeout(function () { el.style.opacity = '0'; }, refused ? 6000 : 3000);
    },
  },

  hc_store_read: function (key) {
    try {
      var v = window.localStorage.getItem(UTF8ToString(key));
      return v === null ? 0 : allocateUTF8(v);
    } catch (e) {
      return 0;  // storage refused (private mode, disabled): reads as empty
    }
  },

  // 0 when stored, else why not (malloc'd).
  hc_store_write: function (key, text) {
    try {
      window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
      return 0;
    } catch (e) {
      return allocateUTF8(String((e && e.name) || e));  // full, or refused: the game carries on
    }
  },

  hc_store_copy_read: function (key) {
    var v = HCS.copies[UTF8ToString(key)];
    return typeof v === 'string' ? allocateUTF8(v) : 0;
  },

  hc_store_copy_write: function (key, text) {
    HCS.putCopy(UTF8ToString(key), UTF8ToString(text));
  },

  hc_store_persist: function () {
    var p = HCS.persist;
    if (p.asked) return;
    p.asked = true;
    if (!HCS.canPersist()) return;
    navigator.storage.persist().then(function (granted) { p.granted = !!granted; },
                                     function () { p.granted = false; });
  },

  hc_store_notice: function (text, refused) { HCS.notice(UTF8ToString(text), !!refused); },

  hc_store_state: function () {
    var p = HCS.persist;
    return allocateUTF8(JSON.stringify({
      supported: HCS.canPersist(), persisted_at_boot: p.atBoot, asked: p.asked, granted: p.granted,
      copy_read: HCS.copyRead, copy_write: HCS.copyWrite,
    }));
  },

  hc_http_get: function (id, urlPtr, headersMs, totalMs, maxBytes) {
    var url = UTF8ToString(urlPtr);
    var abort = new AbortController();
    HCS.requests[id] = abort;
    var why = '';
    var stop = function (reason) { why = reason; abort.abort(); };
    var total = setTimeout(function () { stop('timed out'); }, totalMs);
    var head = setTimeout(function () { stop('no answer in time'); }, headersMs);
    fetch(url, { signal: abort.signal, credentials: 'omit', cache: 'no-store', redirect: 'follow' })
      .then(function (res) {
        clearTimeout(head);
        if (res.url && res.url.lastIndexOf('https:', 0) !== 0) throw new Error('redirected away from https');
        var chunks = [], size = 0;
        var reader = res.body ? res.body.getReader() : null;
        var finish = function () {
          var bytes = new Uint8Array(size), at = 0;
          chunks.forEach(function (c) { bytes.set(c, at); at += c.length; });
          return { res: res, bytes: bytes };
        };
        if (!reader) return res.arrayBuffer().then(function (b) {
          if (b.byteLength > maxBytes) throw new Error('body larger than ' + maxBytes + ' bytes');
          return { res: res, bytes: new Uint8Array(b) };
        });
        var pump = function () {
          return reader.read().then(function (r) {
            if (r.done) return finish();
            size += r.value.length;
            // The cap holds whatever the answer announced.
            if (size > maxBytes) { stop('body larger than ' + maxBytes + ' bytes'); throw new Error(why); }
            chunks.push(r.value);
            return pump();
          });
        };
        return pump();
      })
      .then(function (r) {
        clearTimeout(total);
        var ok = r.res.status >= 200 && r.res.status < 300;
        HCS.done(id, ok, r.res.status, r.bytes, ok ? '' : 'HTTP ' + r.res.status);
      }, function (e) {
        clearTimeout(total);
        clearTimeout(head);
        HCS.done(id, false, 0, null, why || String(e && e.message || e));
      });
  },

  hc_http_cancel: function (id) {
    var abort = HCS.requests[id];
    delete HCS.requests[id];
    if (abort) abort.abort();
  },

  hc_open_url: function (url) {
    window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
  },

  hc_user_agent: function () { return allocateUTF8(navigator.userAgent || ''); },

  hc_max_touch_points: function () { return navigator.maxTouchPoints || 0; },

  hc_language_tag: function () {
    var tag = (navigator.languages && navigator.languages[0]) || navigator.language || 'en';
    return allocateUTF8(tag);
  },
};

autoAddDeps(HcServicesLibrary, '$HCS');
mergeInto(LibraryManager.library, HcServicesLibrary);
