// Stage 26: a camp on the beach. The sand smothers the smouldering fire pit
// and uncovers a screwdriver, which opens the fish crate and the windbreak.
// With the windbreak down the sea wind blows the pit into a blaze that chars
// a fish; the ice from the cool box behind it tames the blaze to a glow that
// grills one. There is one fish only.
#include "stages/kit/rules.h"

namespace hc::stages {

void defineStage26(StageBook& book) {
    Stage& st = book.stage(26);

    st.object("st026_472")
        .frame(1, {take_main, play_on})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {stop})
        .press("cl_1", {2}, {pick_up("sand"), step});

    // The fire pit (wood1). Blazing or glowing it stays as it is, and takes
    // the fish again and again.
    st.object("st026_469")
        .frame(1, {take_main, play_on})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {stop, arm("cl_2")})
        .frame(4, {stop, arm("cl_3")})
        .frame(5, {stop, arm("cl_4")})
        .frame(6, {stop, arm("cl_5")})
        .press("cl_1", {2}, selected("sand"), {use_up, go(3)})
        .press("cl_2", {3}, {pick_up("screwdriver"), step})
        .press("cl_3", {4}, {})
        .press("cl_4", {5}, selected("raw_fish"), {use_up, pick_up("charred_fish")})
        .press("cl_4", {5}, selected("ice"), {use_up, step})
        .press("cl_5", {6}, selected("raw_fish"), {use_up, pick_up("grilled_fish")});

    // The fish crate, screwed shut; the screwdriver stays in the bar.
    st.object("st026_461")
        .frame(1, {take_main, play_on})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {stop, arm("cl_2")})
        .frame(4, {stop})
        .press("cl_1", {2}, selected("screwdriver"), {deselect, go(3)})
        .press("cl_2", {3}, {pick_up("raw_fish"), step});

    // The windbreak before the cool box: unscrewed, it lets the sea wind at
    // the pit; the screwdriver then prises the ice out of the box.
    st.object("st026_462")
        .frame(1, {take_main, go(4)})
        .frames(2, 3, {stop})
        .frame(4, {stop, arm("cl_3")})
        .frame(5, {stop, arm("cl_4")})
        .frame(6, {stop})
        .press("cl_3", {4}, selected("screwdriver"), {deselect, go(sibling("wood1"), 5), go(5)})
        .press("cl_4", {5}, selected("screwdriver"), {deselect, pick_up("ice"), go(6)});

    st.character("st026_473", kDelayLate,
                 {{"grilled_fish", 5, 7, clears},
                  {"raw_fish", 11, 13, fails},
                  {"sand", 14, 16, fails},
                  {"screwdriver", 14, 16, fails},
                  {"charred_fish", 2, 4, fails},
                  {"ice", 17, 19, fails}});
}

}  // namespace hc::stages
