#include "platform/desktop/svg_dashes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace hc::platform::desktop {

namespace {

struct Pt {
    double x = 0, y = 0;
};
struct Outline {
    std::vector<Pt> pts;
    bool closed = false;
};
struct Attr {
    std::string name, value;
    char quote = '"';
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// One number of SVG text at `p` (commas and spaces before it skipped), or none.
std::optional<double> number(const char*& p, const char* end) {
    while (p < end && (isSpace(*p) || *p == ',')) ++p;
    const char* at = p;
    if (at < end && *at == '+') ++at;
    double v = 0;
    auto [next, ec] = std::from_chars(at, end, v);
    if (ec != std::errc() || !std::isfinite(v)) return std::nullopt;
    p = next;
    return v;
}

double numberAttr(const std::vector<Attr>& attrs, const char* name, double fallback = 0) {
    for (const Attr& a : attrs) {
        if (a.name != name) continue;
        const char* p = a.value.data();
        auto v = number(p, p + a.value.size());
        return v ? *v : fallback;
    }
    return fallback;
}

const Attr* findAttr(const std::vector<Attr>& attrs, const char* name) {
    for (const Attr& a : attrs)
        if (a.name == name) return &a;
    return nullptr;
}

int pieces(double length, double unitsPerPiece) {
    return std::clamp(static_cast<int>(std::ceil(length / unitsPerPiece)), 1, 256);
}

double dist(Pt a, Pt b) { return std::hypot(b.x - a.x, b.y - a.y); }

void cubic(std::vector<Pt>& out, Pt p0, Pt p1, Pt p2, Pt p3, double step) {
    const int n = pieces(dist(p0, p1) + dist(p1, p2) + dist(p2, p3), step);
    for (int i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / n, u = 1 - t;
        out.push_back({u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                       u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y});
    }
}

void quad(std::vector<Pt>& out, Pt p0, Pt p1, Pt p2, double step) {
    const int n = pieces(dist(p0, p1) + dist(p1, p2), step);
    for (int i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / n, u = 1 - t;
        out.push_back({u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x, u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y});
    }
}

// An elliptical arc from the current point to `to` (the endpoint form of SVG).
void arc(std::vector<Pt>& out, Pt from, double rx, double ry, double turnDeg, bool large, bool sweep, Pt to,
         double step) {
    rx = std::abs(rx);
    ry = std::abs(ry);
    if (rx == 0 || ry == 0 || (from.x == to.x && from.y == to.y)) {
        out.push_back(to);
        return;
    }
    const double phi = turnDeg * M_PI / 180, c = std::cos(phi), s = std::sin(phi);
    const double dx = (from.x - to.x) / 2, dy = (from.y - to.y) / 2;
    const double x1 = c * dx + s * dy, y1 = -s * dx + c * dy;
    const double grow = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
    if (grow > 1) {
        rx *= std::sqrt(grow);
        ry *= std::sqrt(grow);
    }
    const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    double k = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
    if (large == sweep) k = -k;
    const double cx1 = k * rx * y1 / ry, cy1 = -k * ry * x1 / rx;
    const double cx = c * cx1 - s * cy1 + (from.x + to.x) / 2, cy = s * cx1 + c * cy1 + (from.y + to.y) / 2;
    const double a0 = std::atan2((y1 - cy1) / ry, (x1 - cx1) / rx);
    double da = std::atan2((-y1 - cy1) / ry, (-x1 - cx1) / rx) - a0;
    if (sweep && da < 0) da += 2 * M_PI;
    if (!sweep && da > 0) da -= 2 * M_PI;
    const int n = pieces(std::abs(da) * std::max(rx, ry), step);
    for (int i = 1; i < n; ++i) {
        const double a = a0 + da * i / n;
        const double ex = rx * std::cos(a), ey = ry * std::sin(a);
        out.push_back({c * ex - s * ey + cx, s * ex + c * ey + cy});
    }
    out.push_back(to);
}

std::vector<Outline> pathOutlines(const std::string& d, double step) {
    std::vector<Outline> out;
    const char* p = d.data();
    const char* end = p + d.size();
    Pt cur, start, lastCtrl;
    char cmd = 0, prev = 0;
    auto open = [&]() -> std::vector<Pt>& {
        if (out.empty() || out.back().closed || out.back().pts.empty()) {
            if (out.empty() || !out.back().pts.empty()) out.push_back({});
            out.back().pts.push_back(cur);
        }
        return out.back().pts;
    };
    auto flag = [&](bool& f) {
        while (p < end && (isSpace(*p) || *p == ',')) ++p;
        if (p >= end || (*p != '0' && *p != '1')) return false;
        f = *p++ == '1';
        return true;
    };
    for (;;) {
        while (p < end && (isSpace(*p) || *p == ',')) ++p;
        if (p >= end) break;
        if (std::isalpha(static_cast<unsigned char>(*p))) {
            cmd = *p++;
        } else if (!cmd) {
            break;
        }
        const bool rel = std::islower(static_cast<unsigned char>(cmd));
        const Pt base = rel ? cur : Pt{};
        auto xy = [&](Pt& q) {
            auto x = number(p, end);
            if (!x) return false;
            auto y = number(p, end);
            if (!y) return false;
            q = {base.x + *x, base.y + *y};
            return true;
        };
        const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(cmd)));
        bool ok = true;
        switch (up) {
        case 'M': {
            Pt q;
            if (!(ok = xy(q))) break;
            cur = start = q;
            out.push_back({});
            out.back().pts.push_back(cur);
            cmd = rel ? 'l' : 'L';  // further pairs are lines
            break;
        }
        case 'L': {
            Pt q;
            if (!(ok = xy(q))) break;
            open().push_back(q);
            cur = q;
            break;
        }
        case 'H':
        case 'V': {
            auto v = number(p, end);
            if (!(ok = v.has_value())) break;
            Pt q = cur;
            (up == 'H' ? q.x : q.y) = *v + (rel ? (up == 'H' ? cur.x : cur.y) : 0);
            open().push_back(q);
            cur = q;
            break;
        }
        case 'C':
        case 'S': {
            Pt c1, c2, q;
            if (up == 'C' && !(ok = xy(c1))) break;
            if (up == 'S') {
                const char pu = static_cast<char>(std::toupper(static_cast<unsigned char>(prev)));
                c1 = (pu == 'C' || pu == 'S') ? Pt{2 * cur.x - lastCtrl.x, 2 * cur.y - lastCtrl.y} : cur;
            }
            if (!(ok = xy(c2) && xy(q))) break;
            cubic(open(), cur, c1, c2, q, step);
            lastCtrl = c2;
            cur = q;
            break;
        }
        case 'Q':
        case 'T': {
            Pt c1, q;
            if (up == 'Q' && !(ok = xy(c1))) break;
            if (up == 'T') {
                const char pu = static_cast<char>(std::toupper(static_cast<unsigned char>(prev)));
                c1 = (pu == 'Q' || pu == 'T') ? Pt{2 * cur.x - lastCtrl.x, 2 * cur.y - lastCtrl.y} : cur;
            }
            if (!(ok = xy(q))) break;
            quad(open(), cur, c1, q, step);
            lastCtrl = c1;
            cur = q;
            break;
        }
        case 'A': {
            auto rx = number(p, end);
            auto ry = rx ? number(p, end) : std::nullopt;
            auto turn = ry ? number(p, end) : std::nullopt;
            bool large = false, sweep = false;
            Pt q;
            if (!(ok = turn && flag(large) && flag(sweep) && xy(q))) break;
            arc(open(), cur, *rx, *ry, *turn, large, sweep, q, step);
            cur = q;
            break;
        }
        case 'Z':
            if (!out.empty() && !out.back().pts.empty()) out.back().closed = true;
            cur = start;
            break;
        default:
            ok = false;
        }
        if (!ok) break;  // the rest of a broken path is not drawn, as SVG says
        prev = cmd;
        if (up == 'Z') cmd = 0;
    }
    return out;
}

std::vector<Outline> ellipseOutline(double cx, double cy, double rx, double ry, double step) {
    if (rx <= 0 || ry <= 0) return {};
    Outline o;
    o.closed = true;
    const int n = std::max(8, pieces(2 * M_PI * std::max(rx, ry), step));
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        o.pts.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return {o};
}

std::vector<Outline> rectOutline(const std::vector<Attr>& attrs, double step) {
    const double x = numberAttr(attrs, "x"), y = numberAttr(attrs, "y");
    const double w = numberAttr(attrs, "width"), h = numberAttr(attrs, "height");
    if (w <= 0 || h <= 0) return {};
    const bool hasRx = findAttr(attrs, "rx"), hasRy = findAttr(attrs, "ry");
    double rx = numberAttr(attrs, "rx", -1), ry = numberAttr(attrs, "ry", -1);
    if (!hasRx || rx < 0) rx = hasRy && ry >= 0 ? ry : 0;
    if (!hasRy || ry < 0) ry = rx;
    rx = std::min(rx, w / 2);
    ry = std::min(ry, h / 2);
    Outline o;
    o.closed = true;
    o.pts.push_back({x + rx, y});
    auto corner = [&](Pt to, Pt from) {
        if (rx > 0 && ry > 0) arc(o.pts, from, rx, ry, 0, false, true, to, step);
        else o.pts.push_back(to);
    };
    o.pts.push_back({x + w - rx, y});
    corner({x + w, y + ry}, o.pts.back());
    o.pts.push_back({x + w, y + h - ry});
    corner({x + w - rx, y + h}, o.pts.back());
    o.pts.push_back({x + rx, y + h});
    corner({x, y + h - ry}, o.pts.back());
    o.pts.push_back({x, y + ry});
    corner({x + rx, y}, o.pts.back());
    o.pts.pop_back();  // back at the start: the close draws the last side
    return {o};
}

std::vector<Outline> pointsOutline(const std::string& points, bool closed) {
    Outline o;
    o.closed = closed;
    const char* p = points.data();
    const char* end = p + points.size();
    for (;;) {
        auto x = number(p, end);
        auto y = x ? number(p, end) : std::nullopt;
        if (!y) break;
        o.pts.push_back({*x, *y});
    }
    if (o.pts.size() < 2) return {};
    return {o};
}

void appendNum(std::string& out, double v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
    out.append(buf, ec == std::errc() ? end : buf);
}

// The path data of the dashes of `outlines`; each outline starts the
// pattern afresh at `offset`.
std::string dashes(const std::vector<Outline>& outlines, const std::vector<double>& pattern, double offset) {
    double total = 0;
    for (double v : pattern) total += v;
    std::string d;
    for (const Outline& o : outlines) {
        std::vector<Pt> pts = o.pts;
        if (pts.size() < 2) continue;
        if (o.closed) pts.push_back(pts.front());
        std::size_t idx = 0;
        double left = std::fmod(offset, total);
        if (left < 0) left += total;
        while (left >= pattern[idx]) {
            left -= pattern[idx];
            idx = (idx + 1) % pattern.size();
        }
        left = pattern[idx] - left;  // of the dash or gap under way
        bool on = idx % 2 == 0;
        bool drawing = false;
        auto point = [&](char c, Pt q) {
            d += c;
            appendNum(d, q.x);
            d += ',';
            appendNum(d, q.y);
        };
        if (on) {
            point('M', pts[0]);
            drawing = true;
        }
        for (std::size_t i = 1; i < pts.size(); ++i) {
            Pt a = pts[i - 1];
            const Pt b = pts[i];
            double seg = dist(a, b);
            while (seg > left) {
                const double t = left / seg;
                const Pt m{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
                if (on) point('L', m);
                else point('M', m);
                drawing = !on;
                on = !on;
                seg -= left;
                a = m;
                idx = (idx + 1) % pattern.size();
                left = pattern[idx];
            }
            left -= seg;
            if (on) point('L', b);
        }
        (void)drawing;
    }
    return d;
}

// The dash lengths of a stroke-dasharray, or empty for a solid stroke.
std::vector<double> dashPattern(const std::string& text) {
    std::vector<double> v;
    const char* p = text.data();
    const char* end = p + text.size();
    while (auto n = number(p, end)) {
        if (*n < 0) return {};
        v.push_back(*n);
    }
    while (p < end && isSpace(*p)) ++p;
    if (p != end) return {};  // "none" or not numbers
    double total = 0;
    for (double n : v) total += n;
    if (total <= 0) return {};
    if (v.size() % 2) v.insert(v.end(), v.begin(), v.end());
    return v;
}

// The attributes of an opening tag between `from` and `to` (past the name).
bool parseAttrs(const std::string& s, std::size_t from, std::size_t to, std::vector<Attr>& out) {
    std::size_t i = from;
    while (i < to) {
        while (i < to && isSpace(s[i])) ++i;
        if (i >= to) break;
        const std::size_t nameAt = i;
        while (i < to && s[i] != '=' && !isSpace(s[i])) ++i;
        Attr a;
        a.name = s.substr(nameAt, i - nameAt);
        while (i < to && isSpace(s[i])) ++i;
        if (i >= to || s[i] != '=') return false;
        ++i;
        while (i < to && isSpace(s[i])) ++i;
        if (i >= to || (s[i] != '"' && s[i] != '\'')) return false;
        a.quote = s[i++];
        const std::size_t close = s.find(a.quote, i);
        if (close == std::string::npos || close > to) return false;
        a.value = s.substr(i, close - i);
        i = close + 1;
        out.push_back(std::move(a));
    }
    return true;
}

void appendAttr(std::string& out, const std::string& name, const std::string& value, char quote = '"') {
    out += ' ';
    out += name;
    out += '=';
    out += quote;
    out += value;
    out += quote;
}

bool isGeometry(const std::string& n) {
    static const char* const kNames[] = {"d", "x", "y", "width", "height", "rx", "ry", "cx", "cy",
                                         "r", "x1", "y1", "x2", "y2", "points", "id"};
    for (const char* k : kNames)
        if (n == k) return true;
    return false;
}

}  // namespace

std::string svgWithDashesCut(const std::string& svg, double unitsPerPiece) {
    if (svg.find("stroke-dasharray") == std::string::npos) return svg;
    const double step = unitsPerPiece > 0 ? unitsPerPiece : 0.5;
    static const char* const kShapes[] = {"path", "rect", "circle", "ellipse", "line", "polyline", "polygon"};
    std::string out;
    out.reserve(svg.size() * 2);
    std::size_t done = 0;
    for (std::size_t at = svg.find('<'); at != std::string::npos; at = svg.find('<', at + 1)) {
        std::size_t nameEnd = at + 1;
        while (nameEnd < svg.size() && std::isalpha(static_cast<unsigned char>(svg[nameEnd]))) ++nameEnd;
        const std::string name = svg.substr(at + 1, nameEnd - at - 1);
        if (std::none_of(std::begin(kShapes), std::end(kShapes), [&](const char* k) { return name == k; })) continue;
        // The tag's end, outside quotes.
        std::size_t close = nameEnd;
        char quote = 0;
        for (; close < svg.size(); ++close) {
            if (quote) {
                if (svg[close] == quote) quote = 0;
            } else if (svg[close] == '"' || svg[close] == '\'') {
                quote = svg[close];
            } else if (svg[close] == '>') {
                break;
            }
        }
        if (close >= svg.size()) break;
        const bool selfClosing = svg[close - 1] == '/';
        std::vector<Attr> attrs;
        if (!parseAttrs(svg, nameEnd, selfClosing ? close - 1 : close, attrs)) continue;
        const Attr* dash = findAttr(attrs, "stroke-dasharray");
        if (!dash) continue;
        const std::vector<double> pattern = dashPattern(dash->value);

        std::vector<Outline> outlines;
        if (name == "path") {
            if (const Attr* d = findAttr(attrs, "d")) outlines = pathOutlines(d->value, step);
        } else if (name == "rect") {
            outlines = rectOutline(attrs, step);
        } else if (name == "circle") {
            const double r = numberAttr(attrs, "r");
            outlines = ellipseOutline(numberAttr(attrs, "cx"), numberAttr(attrs, "cy"), r, r, step);
        } else if (name == "ellipse") {
            outlines = ellipseOutline(numberAttr(attrs, "cx"), numberAttr(attrs, "cy"), numberAttr(attrs, "rx"),
                                      numberAttr(attrs, "ry"), step);
        } else if (name == "line") {
            outlines.push_back({{{numberAttr(attrs, "x1"), numberAttr(attrs, "y1")},
                                 {numberAttr(attrs, "x2"), numberAttr(attrs, "y2")}},
                                false});
        } else if (const Attr* pts = findAttr(attrs, "points")) {
            outlines = pointsOutline(pts->value, name == "polygon");
        }

        // The element keeps its fill and, undashed, its stroke; the dashes
        // follow it as open strokes of their own.
        out.append(svg, done, at - done);
        out += '<';
        out += name;
        for (const Attr& a : attrs) {
            if (a.name == "stroke-dasharray" || a.name == "stroke-dashoffset") continue;
            if (!pattern.empty() && a.name == "stroke") continue;
            appendAttr(out, a.name, a.value, a.quote);
        }
        if (!pattern.empty()) appendAttr(out, "stroke", "none");
        out += selfClosing ? "/>" : ">";
        if (!pattern.empty()) {
            const std::string d = dashes(outlines, pattern, numberAttr(attrs, "stroke-dashoffset"));
            if (!d.empty()) {
                out += "<path";
                appendAttr(out, "d", d);
                for (const Attr& a : attrs) {
                    if (isGeometry(a.name) || a.name == "fill" || a.name == "stroke-dasharray" ||
                        a.name == "stroke-dashoffset")
                        continue;
                    appendAttr(out, a.name, a.value, a.quote);
                }
                appendAttr(out, "fill", "none");
                out += "/>";
            }
        }
        done = close + 1;
        at = close;
    }
    out.append(svg, done, std::string::npos);
    return out;
}

}  // namespace hc::platform::desktop
