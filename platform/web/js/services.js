// The progress store in localStorage, the ad configuration over fetch, links
// in a new tab, and what the browser says about the device.
var HcServicesLibrary = {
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
  },

  hc_store_read: function (key) {
    try {
      var v = window.localStorage.getItem(UTF8ToString(key));
      return v === null ? 0 : allocateUTF8(v);
    } catch (e) {
      return 0;  // storage refused (private mode, disabled): reads as empty
    }
  },

  hc_store_write: function (key, text) {
    try {
      window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
      return 1;
    } catch (e) {
      return 0;  // full or refused: the game carries on
    }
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
