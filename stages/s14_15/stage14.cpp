// Stage 14: the chisel cuts a block from the frozen pond, and the ice damps
// the bonfire down over a baked sweet potato. Cutting through the tree drops
// its top into the fire, which then chars whatever the ice finds there.
#include "stages/kit/rules.h"

namespace hc::stages {

void defineStage14(StageBook& book) {
    Stage& st = book.stage(14);

    // The container keeps a flag that nothing here reads, as it always has.
    st.clip("st014mc_250").frame(1, {stop, set(flag("st011_01_flg"), 0)});

    // The chisel on its stump; it is never used up.
    item_gone(st, "st014_251", "chisel");

    // The frozen pond: one block of ice, cut loose with the chisel.
    st.object("st014_252")
        .frame(1, {stop, take_main, arm("cl_1")})
        .frame(2, {stop, arm("cl_2")})
        .frame(3, {stop})
        .press("cl_1", {1}, selected("chisel"), {deselect, step})
        .press("cl_2", {2}, {pick_up("ice"), step});

    // The bonfire: frames 1 to 3 as lit, 4 to 6 once the tree's top burns in it.
    st.object("st014_254")
        .frame(1, {stop, take_main, arm("cl_1")})
        .frame(2, {stop, arm("cl_2")})
        .frame(3, {stop})
        .frame(4, {stop, arm("cl_3")})
        .frame(5, {stop, arm("cl_4")})
        .frame(6, {stop})
        .press("cl_1", {1}, selected("ice"), {use_up, step})
        .press("cl_2", {2}, {pick_up("baked_sweet_potato"), step})
        .press("cl_3", {4}, selected("ice"), {use_up, step})
        .press("cl_4", {5}, {pick_up("burnt_sweet_potato"), step});

    // The tree beside the fire: two chisel cuts, then any push topples it,
    // whatever the bonfire shows.
    st.object("st014_257")
        .frame(1, {stop, take_main, arm("cl_1")})
        .frame(2, {stop, arm("cl_2")})
        .frame(3, {stop, arm("cl_3")})
        .frame(4, {stop})
        .press("cl_1", {1}, selected("chisel"), {step})
        .press("cl_2", {2}, selected("chisel"), {deselect, step})
        .press("cl_3", {3}, {go(sibling("bonfire"), 4), step});

    st.character("st014_262", kDelayLate,
                 {{"burnt_sweet_potato", 2, 4, fails},
                  {"baked_sweet_potato", 5, 7, clears},
                  {"ice", 8, 10, fails},
                  {"chisel", 11, 13, fails}});
}

}  // namespace hc::stages
