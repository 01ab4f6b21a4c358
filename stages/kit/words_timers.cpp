// Timer words: the object's own one-shot timer, which steps it on when it fires.
#include "stages/kit/rule_object.h"
#include "stages/kit/table_check.h"
#include "stages/kit/word.h"

namespace hc::stages {

namespace {

struct MakeTimer : Entry<MakeTimer> {
    double seconds = 0;
    void check(TableCheck& c) override {
        if (seconds <= 0) c.fail("a timer needs a delay above 0 s");
        c.makesTimer();
    }
    void run(RuleObject& o) const override {
        RuleObject* self = &o;
        o.timer = o.makeTimer(seconds, [self] { self->nextFrame(); });
    }
};

struct StartTimer : Entry<StartTimer> {
    void check(TableCheck& c) override { c.startsTimer(); }
    void run(RuleObject& o) const override {
        if (!o.timer) throw engine::ContentError(describeRow(o, "the timer is started before it is made"));
        o.timer->start();
    }
};

struct StopTimer : Entry<StopTimer> {
    void run(RuleObject& o) const override {
        if (o.timer) o.timer->stop();
    }
};

}  // namespace

const Word start_timer = wordOf(StartTimer{});
const Word stop_timer = wordOf(StopTimer{});

Word make_timer(double seconds) {
    MakeTimer w;
    w.seconds = seconds;
    return wordOf(w);
}

}  // namespace hc::stages
