// Stage 18: three warming boxes that count the mallet's strikes. The frozen
// bread thaws only when box1, box2 and box3 were struck 0, 4 and 1 times; the
// plaques above them, struck, show those numbers. Any other count burns it.
#include "stages/kit/rules.h"

namespace hc::stages {

void defineStage18(StageBook& book) {
    Stage& st = book.stage(18);

    st.clip("st018mc_305")
        .link("ef_mc")
        .frame(1, {stop, set(flag("st011_01_flg"), 0)});

    passed_item_gone(st, "st018_01_306", "wooden_mallet");  // on the chopping block

    passed_closed_item_gone(st, "st018_03_307", "frozen_bread");  // the ice chest

    // A plaque: struck with the mallet it shows its own face for good.
    st.object("st018_308")
        .frame(1, {take_main, take_name(field("this_name")), set(field("go_frame"), 0), play_on})
        .frame(2, {stop,
                   when(field("this_name") == "n1", {set(field("go_frame"), 3)}),
                   when(field("this_name") == "n2", {set(field("go_frame"), 4)}),
                   when(field("this_name") == "n3", {set(field("go_frame"), 5)}),
                   arm("cl_1")})
        .every_other_frame({stop})
        .press("cl_1", {2}, selected("wooden_mallet"), {go(field("go_frame"))});

    // A box: strikes only add up; the bread reads all three counts as it goes in.
    const Cond countsRight = field(sibling("box1"), "hit_count") == 0 &&
                             field(sibling("box2"), "hit_count") == 4 &&
                             field(sibling("box3"), "hit_count") == 1;
    st.object("st018_311")
        .frame(1, {take_main, set(field("hit_count"), 0), play_on})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {stop, arm("cl_2")})
        .frame(5, {stop, arm("cl_3")})
        .frame(9, {stop, arm("cl_4")})
        .every_other_frame({stop})
        .press("cl_1", {2}, selected("wooden_mallet"), {add(field("hit_count"), 1), go(7)})
        .press("cl_1", {2}, otherwise, {go(3)})
        .press("cl_2", {3}, selected("frozen_bread") && countsRight, {use_up, go(8)})
        .press("cl_2", {3}, selected("frozen_bread"), {use_up, go(4)})
        .press("cl_2", {3}, otherwise, {step_back})
        .press("cl_3", {5}, {pick_up("burnt_bread"), step})
        .press("cl_4", {9}, {pick_up("thawed_bread"), step});

    // What plays inside a box, then hands it on.
    st.clip("st018_316")  // the strike
        .frame(1, {play_on})
        .frame(10, {stop, go(holder, 2)});
    st.clip("st018_314")  // the bread burning; the smoke bursts out halfway
        .frame(1, {play_on})
        .frame(16, {take_name(field("box_name"), holder), add_clip("St18Ef2", sibling_named_in("box_name"), "ef_mc")})
        .frame(32, {go(holder, 5)});
    st.clip("st018_317")  // the bread thawing
        .frame(1, {play_on})
        .frame(32, {go(holder, 9)});
    st.clip("St18Ef2")  // the burst of smoke, gone once played
        .frame(1, {play_on})
        .frame(17, {stop, remove_self});

    st.character("st018_318", kDelayLate,
                 {{"frozen_bread", 11, 13, fails},
                  {"burnt_bread", 2, 4, fails},
                  {"thawed_bread", 5, 7, clears},
                  {"wooden_mallet", 14, 16, fails}});
}

}  // namespace hc::stages
