// The names a table row reads: targets, refs, places and conditions.
#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "stages/kit/rules.h"

namespace hc::stages {

// --- names ---------------------------------------------------------------------

std::string Target::text() const {
    std::string outer;
    switch (kind) {
    case Kind::Self: outer = "itself"; break;
    case Kind::Child: outer = "child '" + name + "'"; break;
    case Kind::Sibling: outer = "sibling '" + name + "'"; break;
    case Kind::SiblingNamedIn: outer = "the sibling named in '" + name + "'"; break;
    case Kind::Holder: outer = "its holder"; break;
    }
    return inner.empty() ? outer : "child '" + inner + "' of " + outer;
}

Target child_of(Target of, std::string name) {
    if (!of.inner.empty()) throw std::invalid_argument("child_of reaches one level below a target");
    of.inner = std::move(name);
    return of;
}

Target sibling(std::string name) {
    Target t;
    t.kind = Target::Kind::Sibling;
    t.name = std::move(name);
    return t;
}

Target sibling_named_in(std::string textField) {
    Target t;
    t.kind = Target::Kind::SiblingNamedIn;
    t.name = std::move(textField);
    return t;
}

const Target holder = [] {
    Target t;
    t.kind = Target::Kind::Holder;
    return t;
}();

Ref flag(std::string name) { return {Ref::Kind::Flag, {}, std::move(name)}; }
Ref field(std::string name) { return {Ref::Kind::Field, {}, std::move(name)}; }
Ref field(Target of, std::string name) { return {Ref::Kind::Field, std::move(of), std::move(name)}; }

Place Place::of(const Here& at) {
    // Faults name the file from the source tree's top, as people open it.
    std::string_view file = at.file;
    if (auto p = file.rfind("/stages/"); p != std::string_view::npos) file.remove_prefix(p + 1);
    return {std::string(file), at.line};
}

// --- conditions ------------------------------------------------------------------

namespace {
Cond make(Cond::Kind kind) {
    auto n = std::make_shared<Cond::Node>();
    n->kind = kind;
    return Cond(n);
}

Cond compare(const Ref& r, Cond::Op op, int v) {
    Cond c = make(Cond::Kind::Compare);
    c.node().ref = r;
    c.node().op = op;
    c.node().value = v;
    return c;
}

Cond join(Cond::Kind kind, std::vector<Cond> parts) {
    Cond c = make(kind);
    c.node().parts = std::move(parts);
    return c;
}
}  // namespace

Cond::Cond() : node_(std::make_shared<Node>()) {}

const Cond always;
const Cond otherwise;
const Cond timer_running = make(Cond::Kind::TimerRunning);

Cond selected(std::string itemKey) {
    Cond c = make(Cond::Kind::Selected);
    c.node().item = std::move(itemKey);
    return c;
}

Cond list_is(Ref ref, std::vector<int> entries) {
    Cond c = make(Cond::Kind::ListIs);
    c.node().ref = std::move(ref);
    std::string text;
    for (int e : entries) {
        if (!text.empty()) text += ',';
        text += std::to_string(e);
    }
    c.node().text = std::move(text);
    return c;
}

Cond operator==(const Ref& r, int v) { return compare(r, Cond::Op::Eq, v); }
Cond operator!=(const Ref& r, int v) { return compare(r, Cond::Op::Ne, v); }
Cond operator<(const Ref& r, int v) { return compare(r, Cond::Op::Lt, v); }
Cond operator<=(const Ref& r, int v) { return compare(r, Cond::Op::Le, v); }
Cond operator>(const Ref& r, int v) { return compare(r, Cond::Op::Gt, v); }
Cond operator>=(const Ref& r, int v) { return compare(r, Cond::Op::Ge, v); }
Cond operator==(const Ref& r, const char* text) {
    Cond c = compare(r, Cond::Op::Eq, 0);
    c.node().isText = true;
    c.node().text = text;
    return c;
}
Cond operator!=(const Ref& r, const char* text) {
    Cond c = r == text;
    c.node().op = Cond::Op::Ne;
    return c;
}
Cond shown(Target object) {
    Cond c = make(Cond::Kind::Shown);
    c.node().target = std::move(object);
    return c;
}
Cond operator&&(const Cond& a, const Cond& b) { return join(Cond::Kind::And, {a, b}); }
Cond operator||(const Cond& a, const Cond& b) { return join(Cond::Kind::Or, {a, b}); }
Cond operator!(const Cond& a) { return join(Cond::Kind::Not, {a}); }

}  // namespace hc::stages
