#include "stages/kit/containers.h"

#include <set>

namespace hc::stages {

namespace {
std::vector<const engine::SpanDef*> containerSpans(const engine::ClipClass& game) {
    std::vector<const engine::SpanDef*> out;
    for (const auto& layer : game.layers)
        for (const auto& span : layer.spans)
            if (span.name == kContainerName && span.kind == engine::ChildKind::Clip) out.push_back(&span);
    return out;
}
}  // namespace

const engine::ClipClass* containerOf(const engine::TimelineLibrary& lib, int stage) {
    const engine::ClipClass* game = lib.find(kGameClass);
    if (!game) return nullptr;
    const int frame = kFirstStageFrame - 1 + stage;
    for (const engine::SpanDef* s : containerSpans(*game))
        if (frame >= s->from && frame <= s->to) return lib.find(s->clipClass);
    return nullptr;
}

void addUnbuiltStages(engine::TimelineLibrary& lib, const std::string& pictureDir) {
    const engine::ClipClass* game = lib.find(kGameClass);
    if (!game) return;  // validation names the missing game clip
    std::set<std::string> missing;
    for (const engine::SpanDef* s : containerSpans(*game))
        if (!lib.defines(s->clipClass)) missing.insert(s->clipClass);
    if (missing.empty()) return;
    // Sky and grass across both pages, as a stage's scene starts.
    std::string text = R"({"classes": {)";
    for (const std::string& name : missing) {
        if (text.back() != '{') text += ",";
        text += "\"" + name + R"(": {"frames": 1, "layers": [{"name": "scene", "spans": [)"
                R"({"frames": 1, "shape": "rect", "w": 640, "h": 416, "fill": "#e8f4e0"},)"
                R"({"frames": 1, "shape": "rect", "w": 640, "h": 90, "y": 326, "fill": "#cfe6b8"}]}]})";
    }
    text += "}}";
    lib.loadText(text, "(stages not built yet)", pictureDir);
}

}  // namespace hc::stages
