// Stage 23: three brushes and three easels, and a prize box that looks at the
// canvases once. One canvas painted the colour of its sketch earns a fruit;
// all three earn a whole fruit set, too heavy for the studio floor.
#include "stages/kit/rules.h"

namespace hc::stages {

namespace {

// A paint tin with its brush standing in it.
void brushTin(Stage& st, const char* className, const char* brush) {
    st.object(className)
        .frame(1, {take_main, play_on})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {stop})
        .press("cl_1", {2}, {pick_up(brush), step});
}

Ref paint(const char* canvas) { return field(sibling(canvas), "paint_flg"); }

}  // namespace

void defineStage23(StageBook& book) {
    Stage& st = book.stage(23);

    brushTin(st, "st023_388", "green_brush");
    brushTin(st, "st023_390", "red_brush");
    brushTin(st, "st023_391", "orange_brush");

    // A canvas (p1, p2, p3) takes one brush and keeps its colour.
    st.object("st023_392")
        .frame(1, {take_main, set(field("paint_flg"), 0), play_on})
        .frame(2, {stop, arm("cl_1")})
        .frames(3, 5, {stop})
        .press("cl_1", {2}, selected("green_brush"), {use_up, set(field("paint_flg"), 1), go(3)})
        .press("cl_1", {2}, selected("red_brush"), {use_up, set(field("paint_flg"), 2), go(4)})
        .press("cl_1", {2}, selected("orange_brush"), {use_up, set(field("paint_flg"), 3), go(5)});

    // The prize box judges the canvases as they are at its one press.
    st.object("st023_397")
        .frame(1, {take_main, play_on})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {stop, arm("cl_2")})
        .frame(4, {stop})
        .frame(5, {stop, arm("cl_3")})
        .frame(6, {stop, arm("cl_4")})
        .frame(7, {stop, arm("cl_5")})
        .frame(8, {stop, arm("cl_6")})
        .press("cl_1", {2}, paint("p1") == 1 && paint("p2") == 2 && paint("p3") == 3, {step})
        .press("cl_1", {2}, paint("p1") == 1 && paint("p2") == 0 && paint("p3") == 0, {go(6)})
        .press("cl_1", {2}, paint("p1") == 0 && paint("p2") == 2 && paint("p3") == 0, {go(7)})
        .press("cl_1", {2}, paint("p1") == 0 && paint("p2") == 0 && paint("p3") == 3, {go(8)})
        .press("cl_1", {2}, otherwise, {go(5)})
        .press("cl_2", {3}, {pick_up("fruit_set"), step})
        .press("cl_3", {5}, {pick_up("mouldy_gummy"), step_back})
        .press("cl_4", {6}, {pick_up("watermelon_leaf"), go(4)})
        .press("cl_5", {7}, {pick_up("apple"), go(4)})
        .press("cl_6", {8}, {pick_up("tasty_fruit"), go(4)});

    // The fruit set's run ends by cracking the floor under the critter, whose
    // crack shows the failure when it is through.
    st.character("st023_398", kDelayLate,
                 {{"tasty_fruit", 5, 7, clears},
                  {"apple", 5, 7, clears},
                  {"green_brush", 14, 16, fails},
                  {"red_brush", 14, 16, fails},
                  {"orange_brush", 14, 16, fails},
                  {"mouldy_gummy", 8, 10, fails},
                  {"watermelon_leaf", 14, 16, fails},
                  {"fruit_set", 17, 18, own_end}})
        .frame(18, {stop, play_from(sibling("crack1"), 3)});
}

}  // namespace hc::stages
