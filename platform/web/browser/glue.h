// The JavaScript side of the web platform (platform/web/js/*.js), as C calls.
// Strings go in as UTF-8; a string coming back is malloc'd and the caller
// frees it. Everything runs on the page's one thread.
#pragma once

#include <cstdint>

extern "C" {
// Canvas (canvas.js). Colours are 0xRRGGBBAA.
void hc_canvas_picture(int id, int kind, const char* svg, const char* emoji, std::uint32_t tint,
                       const char* overlay, int shape, std::uint32_t fill, std::uint32_t stroke,
                       double strokeWidth, double radius, double w, double h);
void hc_canvas_start();  // takes the canvas and input; pictures are made as frames need them
void hc_canvas_warm(const int* ids, int count);     // make these between frames, after any asked before
void hc_canvas_release(const int* ids, int count);  // let their bitmaps go
void hc_canvas_text(int slot, const char* text, double size, std::uint32_t color, int align, int bold, int fit,
                    double boxW);
void hc_canvas_text_free(int slot);
// Fits the display of displayW x displayH units into the viewport; 1 when
// the frame must be drawn although it did not change (a new size or density,
// or a picture it lacked is made now).
int hc_canvas_layout(double displayW, double displayH);
void hc_canvas_draw(const double* cmds, int count);

// Sound (audio.js).
void hc_audio_init();
int hc_audio_play(const char* name, double volume);
void hc_audio_volume(double volume);
void hc_audio_ambient();

// Store, network, links and device (services.js).
char* hc_store_read(const char* key);
char* hc_store_write(const char* key, const char* text);  // nullptr once stored, else why not
char* hc_store_copy_read(const char* key);  // the IndexedDB copy, as read before main() or written since
void hc_store_copy_write(const char* key, const char* text);  // lands later, or not at all
void hc_store_persist();  // asks the browser once to keep the site's storage
void hc_store_notice(const char* text, int refused);  // a line on screen for the player
char* hc_store_state();  // JSON: the persistence asked and granted, the copy's reads and writes
void hc_http_get(int id, const char* url, double headersMs, double totalMs, double maxBytes);
void hc_http_cancel(int id);
void hc_open_url(const char* url);
char* hc_user_agent();
int hc_max_touch_points();
char* hc_language_tag();
}
