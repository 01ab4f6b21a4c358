// Feed words: a character takes the fed item, and play ends as it reacts.
#include "stages/kit/rule_object.h"
#include "stages/kit/table_check.h"
#include "stages/kit/word.h"

namespace hc::stages {

namespace {

// feed and feed_on: item_num, the use-up, and the reaction's first frame.
struct Feed : Entry<Feed> {
    std::string key;
    FrameRef frame = 0;
    Words also;           // run after the use-up, before play ends
    bool endsPlay = true;  // false: feed_on, play goes on
    int id = 0, number = 0;  // resolved
    void check(TableCheck& c) override {
        id = c.item(key);
        number = c.frameIn(c.own(), frame);
        c.words(also, true);
    }
    void run(RuleObject& o) const override {
        o.item_num = id;
        o.useUp();
        if (endsPlay) {
            o.run(also);
            o.main().game_overclear();
        }
        o.gotoAndStop(number);
    }
    bool fits(BarCount& bar) const override {
        bar.freeSelected();
        return fitsAll(also, bar);
    }
    bool rests() const override { return true; }
    void addsClips(std::set<std::string>& out) const override { addsClipsAll(also, out); }
};

// The end of play and the result overlays.
struct Ending : Entry<Ending> {
    enum class Kind { EndPlay, Clear, Over, OverTop } kind = Kind::EndPlay;
    void run(RuleObject& o) const override {
        switch (kind) {
        case Kind::EndPlay: o.main().game_overclear(); break;
        case Kind::Clear: o.main().gameclear_add(); break;
        case Kind::Over: o.main().gameover_add(); break;
        case Kind::OverTop: o.main().gameover_add_top(); break;
        }
    }
};

Word ending(Ending::Kind kind) {
    Ending w;
    w.kind = kind;
    return wordOf(w);
}

Word feedWord(std::string key, FrameRef frame, Words also, bool endsPlay) {
    Feed w;
    w.key = std::move(key);
    w.frame = std::move(frame);
    w.also = std::move(also);
    w.endsPlay = endsPlay;
    return wordOf(std::move(w));
}

}  // namespace

const Word end_play = ending(Ending::Kind::EndPlay);
const Word game_clear = ending(Ending::Kind::Clear);
const Word game_over = ending(Ending::Kind::Over);
const Word game_over_top = ending(Ending::Kind::OverTop);

Word feed(std::string itemKey, FrameRef firstFrame) { return feed(std::move(itemKey), std::move(firstFrame), {}); }
Word feed(std::string itemKey, FrameRef firstFrame, Words alsoWords) {
    return feedWord(std::move(itemKey), std::move(firstFrame), std::move(alsoWords), true);
}
Word feed_on(std::string itemKey, FrameRef firstFrame) { return feedWord(std::move(itemKey), std::move(firstFrame), {}, false); }

}  // namespace hc::stages
