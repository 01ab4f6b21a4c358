// Stage 28: an attic room. The back scratcher from the wardrobe hooks the rag
// off its top; the rag wipes the grimy sweet jar, which holds a mouldy gummy
// over the chocolate the critter dreams of. The gummy draws a little bird
// out of its nest box, and the bird brought to the sleeping cat starts a
// chase that ends play.
#include "stages/kit/rules.h"

namespace hc::stages {

void defineStage28(StageBook& book) {
    Stage& st = book.stage(28);

    // The wardrobe: the scratcher inside is used on the rag out of reach on top.
    st.object("st028_486")
        .frame(1, {take_main, play_on})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {stop, arm("cl_2")})
        .frame(4, {stop, arm("cl_3")})
        .frame(5, {play_on})
        .frame(27, {stop, arm("cl_4")})
        .frame(28, {stop})
        .every_other_frame({play_on})
        .press("cl_1", {2}, {step})
        .press("cl_2", {3}, {pick_up("back_scratcher"), step})
        .press("cl_3", {4}, selected("back_scratcher"), {use_up, step})
        .press("cl_4", {27}, {pick_up("rag"), step});

    // The sweet jar: nothing shows through the grime until the rag wipes it.
    st.object("st028_491")
        .frame(1, {take_main, play_on})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {stop, arm("cl_2")})
        .frame(4, {stop, arm("cl_3")})
        .frame(5, {stop})
        .press("cl_1", {2}, selected("rag"), {use_up, step})
        .press("cl_2", {3}, {pick_up("mouldy_gummy"), step})
        .press("cl_3", {4}, {pick_up("chocolate"), step});

    // The nest box: the gummy on its perch brings the bird out.
    st.object("st028_494")
        .frame(1, {take_main, play_on})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {play_on})
        .frame(33, {stop, arm("cl_2")})
        .frame(34, {stop})
        .every_other_frame({play_on})
        .press("cl_1", {2}, selected("mouldy_gummy"), {use_up, step})
        .press("cl_2", {33}, {pick_up("little_bird"), step});

    // The sleeping cat: given the bird, play is over at once; the chase runs
    // its course, the cat is gone and the critter is left upset.
    st.object("st028_504")
        .frame(1, {take_main, play_on})
        .frame(2, {stop, arm("cl_1")})
        .frame(3, {end_play, play_on})
        .frame(60, {stop, go(sibling("chara1"), 18), hide(Target{})})
        .every_other_frame({play_on})
        .press("cl_1", {2}, selected("little_bird"), {use_up, step});

    // Every feed takes the critter's wish away with it; the chase does not.
    st.character("st028_501", kDelayLate,
                 {{"chocolate", 5, 7, clears},
                  {"mouldy_gummy", 8, 10, fails},
                  {"little_bird", 11, 13, fails},
                  {"back_scratcher", 14, 16, fails},
                  {"rag", 14, 16, fails},
                  {"", 18, 19, fails}},
                 {hide(sibling("baloon"))});
}

}  // namespace hc::stages
