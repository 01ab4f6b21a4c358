#include "app/inspect.h"

#include <stdexcept>
#include <vector>

#include "engine/clip.h"
#include "shell/overlays.h"

namespace hc::app {

using json = nlohmann::ordered_json;

namespace {

struct Step {
    bool deep = false;
    std::string name;   // instance name, or empty
    std::string cls;    // @CLASS
    int index = 0;      // [K]
};

Step parseStep(const std::string& s, bool deep) {
    Step st;
    st.deep = deep;
    if (s.empty()) throw std::invalid_argument("empty step");
    if (s[0] != '@') {
        st.name = s;
        return st;
    }
    const auto open = s.find('[');
    st.cls = s.substr(1, open == std::string::npos ? std::string::npos : open - 1);
    if (st.cls.empty()) throw std::invalid_argument("'@' needs a class name");
    if (open != std::string::npos) {
        if (s.back() != ']') throw std::invalid_argument("unclosed '[' in '" + s + "'");
        const std::string k = s.substr(open + 1, s.size() - open - 2);
        if (k.empty() || k.find_first_not_of("0123456789") != std::string::npos)
            throw std::invalid_argument("bad index in '" + s + "'");
        if (k.size() > 5 || std::stoi(k) > kMaxStepIndex)
            throw std::invalid_argument("index " + k + " in '" + s + "' is above " + std::to_string(kMaxStepIndex));
        st.index = std::stoi(k);
    }
    return st;
}

bool matches(const engine::DisplayObject& o, const Step& st) {
    return st.cls.empty() ? o.name == st.name : o.className() == st.cls;
}

engine::DisplayObject* deepFind(const engine::DisplayObject& from, const Step& st, int& left) {
    if (!from.isContainer()) return nullptr;
    for (const auto& c : static_cast<const engine::Container&>(from).children()) {
        if (matches(*c, st) && left-- == 0) return c.get();
        if (auto* r = deepFind(*c, st, left)) return r;
    }
    return nullptr;
}

engine::DisplayObject* apply(engine::DisplayObject& from, const Step& st) {
    int left = st.cls.empty() ? 0 : st.index;
    if (st.deep) return deepFind(from, st, left);
    if (!from.isContainer()) return nullptr;
    for (const auto& c : static_cast<const engine::Container&>(from).children())
        if (matches(*c, st) && left-- == 0) return c.get();
    return nullptr;
}

class JsonSink : public engine::FieldSink {
public:
    explicit JsonSink(json& out) : out_(out) {}
    void field(const std::string& name, const engine::Value& v) override {
        std::visit([&](const auto& x) { out_[name] = x; }, v);
    }
    void fieldNull(const std::string& name) override { out_[name] = nullptr; }
    void fieldObject(const std::string& name, const engine::DisplayObject* obj) override {
        if (obj && obj->onStage()) out_[name] = obj->path();
        else out_[name] = nullptr;
    }
    void fieldJson(const std::string& name, const std::string& text) override { out_[name] = json::parse(text); }

private:
    json& out_;
};

json fieldsOf(const engine::DisplayObject& obj) {
    json f = json::object();
    JsonSink sink(f);
    for (const auto& [k, v] : obj.vars) sink.field(k, v);
    obj.describe(sink);
    return f;
}

}  // namespace

engine::DisplayObject* resolvePath(engine::DisplayObject& root, const std::string& path) {
    if (path.empty()) return &root;
    std::vector<Step> steps;
    std::size_t i = 0;
    bool deep = false;
    if (path[0] == '/') throw std::invalid_argument("a path starts with its first step, e.g. r509/...");
    while (i <= path.size()) {
        const auto slash = path.find('/', i);
        const std::string tok = path.substr(i, slash == std::string::npos ? std::string::npos : slash - i);
        if (tok.empty()) {
            if (deep || slash == std::string::npos) throw std::invalid_argument("empty step in '" + path + "'");
            deep = true;
        } else {
            steps.push_back(parseStep(tok, deep));
            deep = false;
        }
        if (slash == std::string::npos) break;
        i = slash + 1;
    }
    if (deep) throw std::invalid_argument("path ends with '/'");
    engine::DisplayObject* cur = &root;
    for (const auto& st : steps) {
        cur = apply(*cur, st);
        if (!cur) return nullptr;
    }
    return cur;
}

json dumpJson(const engine::DisplayObject& obj) {
    json j;
    j["name"] = obj.name;
    j["class"] = obj.className();
    if (auto* c = dynamic_cast<const engine::Clip*>(&obj)) {
        j["frame"] = c->currentFrame();
        j["frames"] = c->totalFrames();
        j["playing"] = c->playing();
    }
    j["visible"] = obj.visible;
    j["alpha"] = obj.alpha;
    j["x"] = obj.x;
    j["y"] = obj.y;
    j["mouse"] = obj.mouseEnabled;
    if (auto* t = dynamic_cast<const engine::TextField*>(&obj)) j["text"] = t->text;
    j["fields"] = fieldsOf(obj);
    if (obj.isContainer()) {
        json kids = json::array();
        for (const auto& c : static_cast<const engine::Container&>(obj).children()) kids.push_back(dumpJson(*c));
        j["children"] = kids;
    }
    return j;
}

std::optional<json> fieldJson(const engine::DisplayObject& obj, const std::string& field) {
    const auto* clip = dynamic_cast<const engine::Clip*>(&obj);
    if (field == "frame" && clip) return json(clip->currentFrame());
    if (field == "frames" && clip) return json(clip->totalFrames());
    if (field == "playing" && clip) return json(clip->playing());
    if (field == "visible") return json(obj.visible);
    if (field == "alpha") return json(obj.alpha);
    if (field == "x") return json(obj.x);
    if (field == "y") return json(obj.y);
    if (field == "mouse") return json(obj.mouseEnabled);
    if (field == "class") return json(obj.className());
    if (field == "name") return json(obj.name);
    if (field == "index") return json(obj.parent() ? obj.parent()->childIndex(obj) : 0);
    if (field == "text")
        if (auto* t = dynamic_cast<const engine::TextField*>(&obj)) return json(t->text);
    const json f = fieldsOf(obj);
    if (f.contains(field)) return f[field];
    return std::nullopt;
}

json stateJson(const shell::R509* game) {
    json s;
    if (!game) {
        s["screen"] = "boot";
        s["frame"] = 0;
        return s;
    }
    const int f = game->currentFrame();
    s["screen"] = f <= 2 ? "boot" : f == 3 ? "title" : f == 4 ? "select" : f == 5 ? "setup" : "stage";
    s["frame"] = f;
    s["stage_num"] = game->stage_num;
    s["clear_stage"] = game->clear_stage;
    s["item_s"] = game->item_s;
    json items = json::array();
    for (const auto& r : game->itemh_arr) items.push_back(r ? r->id : 0);
    s["items"] = items;
    s["stmc_page"] = game->stmc_page;
    s["moveb_tf"] = game->moveb_tf;
    auto overlayJson = [game](const engine::DisplayObject& o) {
        auto* clip = dynamic_cast<const engine::Clip*>(&o);
        return json{{"class", o.className()}, {"frame", clip ? clip->currentFrame() : 0}, {"index", game->childIndex(o)}};
    };
    auto overlay = game->my_mc.lock();
    s["overlay"] = overlay && overlay->parent() == game ? overlayJson(*overlay) : json(nullptr);
    json overlays = json::array();
    for (const auto* o : game->resultOverlays()) overlays.push_back(overlayJson(*o));
    s["overlays"] = overlays;
    s["sound_on_off"] = game->sound.sound_on_off;
    s["volume"] = game->sound.volume();
    s["admob_check"] = game->ads.admob_check;
    return s;
}

}  // namespace hc::app
