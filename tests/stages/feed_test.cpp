// Every character's feed table, across all stages: the feed empties the bar
// at once, each timed frame waits its delay to the display frame, and the
// last frame brings its overlay. A new stage adds its rows here.
#include <gtest/gtest.h>

#include "tests/support/stage_play.h"

namespace hc::test {
namespace {

// The roads, in the stage-script shorthand (`%`, `sel N`, `page1`, `page2`).
const std::string kBananas = "tap %st001_01_124/cl_1\ntap %st001_01_124/cl_2_1\ntap %st001_01_124/cl_2_2\n";
// Each road is text for one stage, starting from that stage's first view. The slot noted at the
// end of a line is where the item lies once the road has run, and it is the number a row in the
// table hands to feed().
const std::string kHammer = "tap %st002_01_134/cl_1\ntap %st002_01_134/cl_2\n";  // slot 0
// Built from kHammer, so it must stand below it: the constants of one source file are initialised
// from top to bottom, and a road placed above its prefix would read a string that is not yet
// constructed. The hammer keeps slot 0 and the apple lands in slot 1.
const std::string kApple = kHammer + "sel 0\npage2\ntap %st002_02_136/cl_1\ntap %st002_02_136/cl_2\npage1\n";
// Stops before the fruit is picked, so that two rows can share it. Feeding slot 0 from here gives
// the water reaction, since the water stays in the bar after the plant is watered. The S3Fruit row
// adds the pick and feeds slot 1.
const std::string kWatered = "page2\ntap %st003_01_139/cl_1\nsel 0\npage1\ntap %st003_02_140/cl_1\n";
const std::string kStool = "tap %st004_02_150/cl_1\ntap %st004_02_150/cl_2\n";  // slot 0
// The stool leaves the bar when it is used, so the bird lands in slot 0 again. The road ends on
// page 2, where kGrapes goes on. The S4Bird row has to add page1 itself before it can reach the
// character.
const std::string kBird = kStool + "page2\nsel 0\ntap %st004_01_146/cl_1\ntap %st004_01_146/cl_2\n";
// Spends the bird from slot 0 and gets the grapes in the same slot. The 22 ticks stand between the
// tap that uses the bird and the tap on the next clip. Like kBird, it ends on page 2.
const std::string kGrapes = kBird + "sel 0\ntap %st004_04_148/cl_2\ntick 22\ntap %st004_04_148/cl_3\n";
const std::string kAxe = "tap %st005_02_174/cl_1\ntap %st005_02_174/cl_2\n";  // slot 0
// The axe stays in slot 0, which is why the two finds go to slots 1 and 2. It is left on page 2
// for kStrawberry, and the rows that feed the squirrel or the lasso add page1.
const std::string kLogOpen = kAxe + "page2\nsel 0\ntap %st005_01_175/cl_1\ntap %st005_01_175/cl_2\n"
                                    "tap %st005_01_175/cl_3\ntap %st005_01_175/cl_4\n";  // squirrel 1, lasso 2
// Slots do not move up when an item is used. With the axe in 0, the lasso goes out of 2 and the
// squirrel out of 1, and the strawberry then takes 1, the lower of the two free slots. Feeding
// slot 0 here would hand over the axe.
const std::string kStrawberry = kLogOpen + "sel 2\ntap %st005_04_178/cl_1\nsel 1\ntap %st005_04_178/cl_2\n"
                                           "tick 32\ntap %st005_04_178/cl_3\n";  // slot 1
const std::string kIceCream = "tap %st006_02_188/cl_1\ntap %st006_02_188/cl_2\n";  // slot 0
const std::string kStone = "tap %st007_01_202/cl_1\n";  // slot 0
// The bottle is picked up into slot 0, spent on page 2, and comes back muddy in slot 0. In
// kCherries the bottle is picked up third, so there it is selected in slot 2. By then both stones
// are planted, so the muddy one comes back in slot 0.
const std::string kMuddy = "tap %st007_02_199/cl_1\nsel 0\npage2\ntap %st007_04_200/cl_2\npage1\n";  // slot 0
// Two stones and the muddy bottle in three pots, then the cherries: slot 0.
const std::string kCherries = "tap %st007_01_202[0]/cl_1\ntap %st007_01_202[1]/cl_1\ntap %st007_02_199[0]/cl_1\n"
                              "sel 0\ntap %st007_shelf/@st007_03_201[0]/cl_1\nsel 1\ntap %st007_shelf/@st007_03_201[1]/cl_1\n"
                              "page2\nsel 2\ntap %st007_04_200/cl_2\npage1\nsel 0\ntap %st007_shelf/@st007_03_201[2]/cl_1\n"
                              "page2\ntap %st007_04_200/cl_1\npage1\n";
const std::string kRusty = "tap %st008_0001_207/cl_1\n";  // slot 0
// The machete is put on the stone, 45 ticks go by, and the second tap takes it back into slot 0.
// The road ends on page 2, where kShoot selects the same slot again.
const std::string kSharp = kRusty + "page2\nsel 0\ntap %st008_stone_205/cl_1\ntick 45\ntap %st008_stone_205/cl_2\n";
// The sharp machete stays in slot 0, the bamboo shoot comes into slot 1.
const std::string kShoot = kSharp + "sel 0\ntap %st008_tree_206/cl_1\ntap %st008_tree_206/cl_3\npage1\n";
const std::string kSun = "tap %st009_001_213/cl_1\ntap %st009_001_213/cl_2\n";  // slot 0
// Each item of this stage is spent to get the next: the sun goes for the grass, and in kMelon the
// grass goes for the melon. Slot 0 is therefore free each time, and all three rows of stage 9 feed
// slot 0.
const std::string kGrass = kSun + "sel 0\ntap %st009_002_214/cl_1\ntap %st009_002_214/cl_2\n";  // slot 0
const std::string kMelon = kGrass + "page2\nsel 0\ntap %st009_210/cl_1\ntick 9\ntap %st009_210/cl_2\npage1\n";  // slot 0
const std::string kMallet18 = "tap %st018_01_306/cl_2\n";  // slot 0
const std::string kFrozenBread = kMallet18 + "tap %st018_03_307/cl_1\ntap %st018_03_307/cl_2\n";  // slot 1
// Both the mallet and the bread are needed before the first hit: the mallet is selected once and
// strikes box2 four times and box3 once, with 9 ticks after each hit. The bread is not touched and
// waits in slot 1 for kThawedBread.
const std::string kBreadIn = kFrozenBread + "page2\nsel 0\n" +
                             "tap r509/st001mc/box2/cl_1\ntick 9\ntap r509/st001mc/box2/cl_1\ntick 9\n"
                             "tap r509/st001mc/box2/cl_1\ntick 9\ntap r509/st001mc/box2/cl_1\ntick 9\n"
                             "tap r509/st001mc/box3/cl_1\ntick 9\n";  // counts 0, 4, 1 and the bread still in slot 1
// The bread goes into box1 only after the counts are set. The result is then taken from cl_4 once
// 31 ticks have passed, while kBurntBread takes its own from cl_3.
const std::string kThawedBread = kBreadIn + "sel 1\ntap r509/st001mc/box1/cl_1\ntap r509/st001mc/box1/cl_2\n"
                                            "tick 31\ntap r509/st001mc/box1/cl_4\npage1\n";  // slot 1
// Starts from kFrozenBread and not from kBreadIn, so box2 and box3 are never struck. The steps at
// box1 are otherwise the same as for the thawed bread, and only the last clip differs.
const std::string kBurntBread = kFrozenBread + "page2\nsel 1\ntap r509/st001mc/box1/cl_1\ntap r509/st001mc/box1/cl_2\n"
                                               "tick 31\ntap r509/st001mc/box1/cl_3\npage1\n";  // slot 1
const std::string kHammer19 = "tap %st019_321/cl_2\n";                                    // slot 0
const std::string kRod19 = kHammer19 + "tap %st019_320/cl_1\ntap %st019_320/cl_2\n";         // slot 1
const std::string kOre19 = kRod19 + "sel 0\ntap %st019_323/cl_2\ntap %st019_323/cl_3\n";   // slot 2
// The rod in slot 1 is spent and the apple comes back into slot 1, between the hammer in 0 and the
// ore in 2. The road stays on page 2, so the S19ColourlessApple row adds page1 while kRedApple
// goes straight on.
const std::string kColourlessApple = kOre19 + "page2\nsel 1\ntap %st019_329/cl_2\ntick 31\ntap %st019_329/cl_3\n";
// Three things go through the same clip, from slots 2, 1 and 3 in that order, each selected just
// before its tap. After 35 ticks cl_4 gives the red apple, which the row feeds from slot 2.
const std::string kRedApple = kColourlessApple + "sel 2\ntap %st019_325/cl_2\nsel 1\ntap %st019_325/cl_2\n"
                                                 "sel 3\ntap %st019_325/cl_2\ntick 35\ntap %st019_325/cl_4\npage1\n";  // slot 2

// Fed with the stove cold, the chili ends in GameOver after two gaps of 3 seconds, which is 2 x 90
// = 180 ticks. kSoup feeds it the same way but puts the firewood in first, lets those 180 ticks
// pass, and then takes the soup.
const std::string kChili = "page2\ntap %st010_002_221/cl_1\npage1\n";  // slot 0
// Alone this road leaves the firewood in slot 0. Run after kChili, as kSoup does, it leaves it in
// slot 1, hence the sel 1 there. It opens with page2 and closes with page1 so that it can follow
// any road that ends on the first page.
const std::string kFirewood = "page2\ntap %st010_box_219/cl_1\ntap %st010_box_219/cl_2\npage1\n";  // slot 0
// The firewood in the stove, the chili's fire, and the soup once the stove is lit: slot 0.
const std::string kSoup = kChili + kFirewood + "sel 1\ntap %st010_220/cl_1\nsel 0\ntap %st010_chara_222/cl_1\n"
                                               "tick 180\ntap %st010_220/cl_2\n";
const std::string kPencil = "page2\ntap %st011_penstand_229/cl_1\npage1\n";  // slot 0
const std::string kColouredPencils = "page2\ntap %st011_box_227/cl_1\ntap %st011_box_227/cl_2\npage1\n";  // slot 0
// The plain pencil and the coloured ones go into the same clip of st011_228. Which one went in
// decides where the apple is taken: cl_2 here, cl_3 in kBrightApple.
const std::string kGreyApple = kPencil + "sel 0\ntap %st011_228/cl_1\ntap %st011_228/cl_2\n";  // slot 0
const std::string kBrightApple = kColouredPencils + "sel 0\ntap %st011_228/cl_1\ntap %st011_228/cl_3\n";  // slot 0
const std::string kHutch = "tap %st012_240/cl_1\ntap %st012_240/cl_2\ntap %st012_240/cl_3\n";  // bird 0, basket 1
// Leaves the bird in slot 0 and the basket in slot 1, on page 2. The two fruit roads go on from
// there, and the S12LivelyBird row adds page1.
const std::string kLively = kHutch + "page2\nsel 0\ntap %st012_235/cl_1\ntick\ntap %st012_235/cl_2\n";  // slot 0
// The basket must go to cl_1b before the bird goes to cl_1a. With it in place the fruit is taken
// from cl_3. Both items are spent, so the fruit lands in slot 0.
const std::string kFruit = kLively + "sel 1\ntap %st012_237/cl_1b\nsel 0\ntap %st012_237/cl_1a\n"
                                     "tap %st012_237/cl_3\npage1\n";  // slot 0
// The same tree without the basket: only the bird is used, and the fruit is taken from cl_2. The
// basket stays behind in slot 1.
const std::string kDirtyFruit = kLively + "sel 0\ntap %st012_237/cl_1a\ntap %st012_237/cl_2\npage1\n";  // slot 0
// Two pumpkins are on the first page and three on page 2. Together they fill all five slots of the
// bar, 0 to 4, in the order of the taps.
const std::string kPumpkins = "tap %st013_01_247[0]/cl_1\ntap %st013_01_247[1]/cl_1\npage2\n"
                              "tap %st013_01_247[2]/cl_1\ntap %st013_01_247[3]/cl_1\ntap %st013_01_247[4]/cl_1\n";
// Slot n goes to clip n + 1: slot 0 to cl_1, up to slot 4 to cl_5. With the bar empty again, cl_6
// brings the pepper into slot 0.
const std::string kPepper = kPumpkins + "sel 0\ntap %st013_246/cl_1\nsel 1\ntap %st013_246/cl_2\nsel 2\n"
                                        "tap %st013_246/cl_3\nsel 3\ntap %st013_246/cl_4\nsel 4\n"
                                        "tap %st013_246/cl_5\ntap %st013_246/cl_6\npage1\n";  // slot 0
const std::string kDrill = "tap %st016_280/cl_1\n";  // slot 0
// The drill is selected afresh before each of w1, w2 and w3, and always from slot 0, because using
// it does not take it out of the bar. That is also why the pear ends in slot 1.
const std::string kPear = kDrill + "page2\nsel 0\ntap r509/st001mc/w1/cl_1\nsel 0\ntap r509/st001mc/w2/cl_1\n"
                                   "sel 0\ntap r509/st001mc/w3/cl_1\ntap r509/st001mc/w2/cl_2\n"
                                   "tap r509/st001mc/w3/cl_2\ntap r509/st001mc/w3/cl_3\ntap %st016_290/cl_1\n"
                                   "page1\n";  // slot 1
// Ends on page 2 because kMineralWater uses the ball there at once. The S17Ball row adds page1 to
// get back to the character.
const std::string kBall = "page2\ntap %st017_294/cl_1\n";  // slot 0
// With --seed 1 both switches of the run start off: the ball goes round to the box.
const std::string kMineralWater = kBall + "sel 0\ntap %st017_03_299/cl_1\ntick 40\ntap r509/st001mc/box1/cl_2\n"
                                          "page1\n";  // slot 0
const std::string kExtinguisher = "tap %st020_333/cl_1\ntap %st020_333/cl_2\n";  // slot 0
// The wait comes before the first visit to page 2. After it the shrimp is taken from cl_2, whereas
// kBlueShrimp goes there straight away and takes its shrimp from cl_1b.
const std::string kRedShrimp = "wait 10\npage2\ntap %st020_336/cl_2\npage1\n";  // slot 0
const std::string kBlueShrimp = "page2\ntap %st020_336/cl_1b\npage1\n";  // slot 0
const std::string kLeaf = "tap %st021_360/cl_1\n";  // slot 0
// The leaf stays in slot 0 and is never selected. What is carried in slot 1 goes onto kirikabu,
// and the cut melon comes back into slot 1.
const std::string kCutMelon = kLeaf + "tap %st021_360/cl_2\ntap %st021_357/cl_1\ntick 31\nsel 1\n"
                                      "tap r509/st001mc/kirikabu/cl_1\ntick 5\ntap r509/st001mc/kirikabu/cl_2\npage1\n";  // slot 1
const std::string kPickHammer = "tap %st022_365/cl_1\ntap %st022_365/cl_2\n";  // slot 0
// From here on the hammer keeps slot 0, and slot 1 is traded up: rough diamond, polished diamond,
// hard nut, tasty nut. Each road spends the item made by the one before it and gets its own back
// in the same slot.
const std::string kRoughDiamond = kPickHammer + "page2\nsel 0\ntap %st022_367/cl_1\n";  // slot 1, page 2
const std::string kPolishedDiamond = kRoughDiamond + "sel 1\ntap %st022_368/cl_1\ntick 16\ntap %st022_368/cl_2\n";  // slot 1
// Begins with page1 because kPolishedDiamond ends on page 2. The hard nut is finished on the first
// page, so its row needs no page1, unlike those of the two diamonds.
const std::string kHardNut = kPolishedDiamond + "page1\nsel 1\ntap %st022_375/cl_1\ntick 36\ntap %st022_375/cl_2\n";  // slot 1
const std::string kTastyNut = kHardNut + "page2\nsel 1\ntap %st022_377/cl_1\ntick 36\ntap %st022_377/cl_2\npage1\n";  // slot 1

const std::string kChisel = "tap %st014_251/cl_1\n";  // slot 0
const std::string kIce = kChisel + "sel 0\ntap %st014_252/cl_1\ntap %st014_252/cl_2\n";  // slot 1
// The ice in slot 1 goes to st014_254 directly and is replaced there by the potato. The chisel
// remains in slot 0 and is not used on page 2.
const std::string kBakedPotato = kIce + "page2\nsel 1\ntap %st014_254/cl_1\ntap %st014_254/cl_2\npage1\n";  // slot 1
// The chisel is used on st014_257 first. After that the ice goes to cl_3 of st014_254 and the
// potato is taken from cl_4, in place of cl_1 and cl_2.
const std::string kBurntPotato = kIce + "page2\nsel 0\ntap %st014_257/cl_1\ntap %st014_257/cl_2\ntap %st014_257/cl_3\n"
                                        "sel 1\ntap %st014_254/cl_3\ntap %st014_254/cl_4\npage1\n";  // slot 1
const std::string kSmallHammer = "tap %st015_270/cl_1\n";  // slot 0
const std::string kMouse = kSmallHammer + "sel 0\ntap %st015_267/cl_1\ntap %st015_267/cl_2\ntap %st015_267/cl_3\n"
                                          "tap %st015_267/cl_4\ntap %st015_267/cl_5\n";  // slot 1
// The tap on cl_2 comes before the mouse is selected and put to cl_1. The mouse is spent, so the
// cheese takes its slot 1 beside the hammer in 0. kCheese then trades it in slot 1 for the one
// that clears the stage.
const std::string kDirtyCheese = kMouse + "page2\ntap %st015_271/cl_2\nsel 1\ntap %st015_271/cl_1\ntick 8\n"
                                          "tap %st015_271/cl_4\npage1\n";  // slot 1
const std::string kCheese = kDirtyCheese + "tap %st015_265/cl_1\nsel 1\ntap %st015_265/cl_2\n";  // slot 1
// Uses the mouse on st015_274 and not on st015_271. It stops on page 2 so that the
// S15RottenDirtyCheese row can take the same cheese on to st015_276 before going back.
const std::string kRottenCheese = kMouse + "page2\nsel 1\ntap %st015_274/cl_1\ntick 16\ntap %st015_274/cl_2\n";  // slot 1

const std::string kBrushes23 = "tap %st023_388/cl_1\ntap %st023_390/cl_1\ntap %st023_391/cl_1\n";  // green, red, orange
// An unfinished command: it ends in the middle of a tap, and the caller adds the clip name and the
// line end. With "cl_5\n" the last line becomes "tap %st023_397/cl_5".
const std::string kBox23 = "page1\ntap %st023_397/cl_1\ntap %st023_397/";
// The brush used leaves its slot empty and the find from the box fills it. The red brush in slot 1
// brings the apple into slot 1, the orange one in 2 the tasty fruit into 2, and the green one in 0
// the leaf into 0.
const std::string kApple23 = kBrushes23 + "page2\nsel 1\ntap r509/st001mc/p2/cl_1\n" + kBox23 + "cl_5\n";  // slot 1
const std::string kTasty23 = kBrushes23 + "page2\nsel 2\ntap r509/st001mc/p3/cl_1\n" + kBox23 + "cl_6\n";  // slot 2
const std::string kLeaf23 = kBrushes23 + "page2\nsel 0\ntap r509/st001mc/p1/cl_1\n" + kBox23 + "cl_4\n";   // slot 0
// No brush is used, so all three keep slots 0 to 2 and the gummy goes to slot 3.
const std::string kGummy23 = kBrushes23 + "tap %st023_397/cl_1\ntap %st023_397/cl_3\n";                        // slot 3
const std::string kSnips24 = "tap %st024_03_416/cl_2\npage2\n";  // the shears in slot 0
// The shears are used on st024_400 and st024_408 before st024_411, and the noodles are then taken
// from cl_2. kMudBall skips the first two and takes its item from cl_3. The shears keep slot 0 in
// both.
const std::string kNoodles = kSnips24 + "sel 0\ntap %st024_400/cl_1\nsel 0\ntap %st024_408/cl_1\nsel 0\n"
                                        "tap %st024_411/cl_1\ntick 36\ntap %st024_411/cl_2\npage1\n";  // slot 1
const std::string kMudBall = kSnips24 + "sel 0\ntap %st024_411/cl_1\ntick 36\ntap %st024_411/cl_3\npage1\n";  // slot 1
const std::string kFirefly25 = "tap r509/st001mc/curtain1/cl_3\ntick\ntap r509/st001mc/curtain1/insect/cl_1\n";  // slot 0
const std::string kEggshell25 = "page2\ntap %st025_445/cl_1\ntap %st025_445/cl_2\npage1\n";  // slot 0
// The firefly of curtain1 is in slot 0 and that of curtain2 in slot 1. Each is spent on a tree, so
// the bar is empty when the egg is opened and the chocolate lands in slot 0. Both snakes are
// tapped clip by clip in rising order before st025_445, where cl_3 is taken in place of the
// eggshell's cl_2.
const std::string kChocolate25 =
    kFirefly25 + "tap %st025_438/cl_1\npage2\ntap r509/st001mc/curtain2/cl_1\ntick\ntap r509/st001mc/curtain2/insect/cl_1\n"
                 "sel 1\ntap r509/st001mc/tree2/cl_1\npage1\nsel 0\ntap r509/st001mc/tree1/cl_1\npage2\n"
                 "tap r509/st001mc/snake1/cl_0\ntap r509/st001mc/snake1/cl_1\ntap r509/st001mc/snake1/cl_2\n"
                 "tap r509/st001mc/snake1/cl_3\ntap r509/st001mc/snake1/cl_4\ntap r509/st001mc/snake1/cl_5\n"
                 "tap r509/st001mc/snake2/cl_0\ntap r509/st001mc/snake2/cl_1\ntap r509/st001mc/snake2/cl_2\n"
                 "tap r509/st001mc/snake2/cl_3\ntap %st025_445/cl_1\ntap %st025_445/cl_3\npage1\n";  // slot 0
const std::string kSand26 = "page2\ntap %st026_472/cl_1\npage1\n";  // slot 0
const std::string kDriver26 = kSand26 + "sel 0\ntap r509/st001mc/wood1/cl_1\ntap r509/st001mc/wood1/cl_2\n";  // slot 0
const std::string kFish26 = kDriver26 + "page2\nsel 0\ntap %st026_461/cl_1\ntap %st026_461/cl_2\npage1\n";   // slot 1
// Only the middle part of a road: it needs the screwdriver in slot 0 and the first page in view.
// The ice takes the next free slot, which is 1 after kDriver26 and 2 after kFish26.
const std::string kIce26 = "sel 0\ntap %st026_462/cl_3\nsel 0\ntap %st026_462/cl_4\n";  // the blaze, and the ice
// The fish goes onto the burning wood at cl_4 while the ice stays unused in slot 2. The fish comes
// back charred in its own slot 1.
const std::string kCharred26 = kFish26 + kIce26 + "sel 1\ntap r509/st001mc/wood1/cl_4\n";  // slot 1
// The ice from slot 2 goes to cl_4 first, and only then the fish to cl_5. Leaving out the first
// step gives kCharred26.
const std::string kGrilled26 = kFish26 + kIce26 + "sel 2\ntap r509/st001mc/wood1/cl_4\nsel 1\ntap r509/st001mc/wood1/cl_5\n";  // slot 1
const std::string kAxe27 = "tap %st027_478/cl_1\ntap %st027_478/cl_2\n";  // slot 0
const std::string kMushroom27 = kAxe27 + "page2\nsel 0\ntap %st027_480/cl_1_a\ntap %st027_480/cl_4\n"
                                         "tap %st027_480/cl_5\ntick 16\ntap %st027_480/cl_6\npage1\n";  // slot 1
const std::string kScratcher28 = "page2\ntap %st028_486/cl_1\ntap %st028_486/cl_2\n";  // slot 0
const std::string kRag28 = kScratcher28 + "sel 0\ntap %st028_486/cl_3\ntick 22\ntap %st028_486/cl_4\n";  // slot 0
// The scratcher was spent for the rag and the rag is spent here, so slot 0 is in use again each
// time. In kChocolate28 the gummy is still there, which puts the chocolate in slot 1.
const std::string kGummy28 = kRag28 + "sel 0\ntap %st028_491/cl_1\ntap %st028_491/cl_2\n";  // slot 0
const std::string kChocolate28 = kGummy28 + "tap %st028_491/cl_3\n";  // slot 1
const std::string kBird28 = kChocolate28 + "sel 0\ntap %st028_494/cl_1\ntick 30\ntap %st028_494/cl_2\n";  // slot 0
const std::string kWater29 = "tap %st029_508/cl_1\ntap %st029_508/cl_2\n";  // slot 0
const std::string kEgg29 = "tap %st029_511/cl_1\ntap %st029_511/cl_2\n";    // slot 0
const std::string kRod29 = "page2\ntap %st029_515/cl_1\npage1\n";          // slot 0
// The rod goes into st029_514 with neither water nor egg before it, and what comes out is the bone
// in slot 1 behind the rod. kCaught29 fills the same place with water, egg and rod in turn.
const std::string kBone29 = "page2\ntap %st029_515/cl_1\nsel 0\ntap %st029_514/cl_1\npage1\n";  // slot 1
// The water, the egg and the rod in the tank, and the fish caught: fish in slot 0, rod in 1.
const std::string kCaught29 = kWater29 + kEgg29 + "page2\ntap %st029_515/cl_1\nsel 0\ntap %st029_514/cl_1\n"
                                                  "sel 1\ntap %st029_514/cl_2\nsel 2\ntap %st029_514/cl_3\ntick 35\n"
                                                  "tap %st029_514/cl_4\n";
const std::string kFish29 = kCaught29 + "page1\n";  // slot 0
// Trades the fish in slot 0 for the oyster. The fish goes in at cl_1, 50 ticks pass, and cl_4
// gives the oyster back into slot 0, ahead of the rod in slot 1.
const std::string kOyster29 = kCaught29 + "sel 0\ntap %st029_519/cl_1\ntick 50\ntap %st029_519/cl_4\npage1\n";  // slot 0
const std::string kControllers30 = "tap %st030_527[0]/cl_1\ntap %st030_527[1]/cl_1\ntap %st030_527[2]/cl_1\n";  // slots 0-2
// game1 finished and game3's controller in, on page 2.
const std::string kArcade30 = kControllers30 + "page2\nsel 0\ntap r509/st001mc/game1/cl_1\ntap r509/st001mc/game1/cl_2\n"
                                               "tick 9\ntap r509/st001mc/game1/cl_3\ntick 10\nsel 2\ntap r509/st001mc/game3/cl_1\n";
// A fragment to follow kArcade30: it needs page 2 in view and the second controller still in slot
// 1. Keeping it apart lets the three prize roads place it before or after presses on game3.
const std::string kGame2Done30 = "sel 1\ntap r509/st001mc/game2/cl_1\ntap r509/st001mc/game2/cl_2\ntick 9\n"
                                 "tap r509/st001mc/game2/cl_3\ntick 10\n";
// game3 from the press that starts it to its prize, taken from the counter: slot 0.
std::string prize30(const char* start, const char* take) {
    // The leading std::string is needed because two char pointers cannot be added. prize30("cl_2",
    // "cl_1") taps game3/cl_2, waits 9 ticks, taps game3/cl_3, waits 10, turns to the first page
    // and taps item1/cl_1. It must start on page 2, and all controllers are spent by then, so the
    // prize gets slot 0.
    return std::string("tap r509/st001mc/game3/") + start + "\ntick 9\ntap r509/st001mc/game3/cl_3\ntick 10\npage1\n"
           "tap r509/st001mc/item1/" + take + "\n";
}
// The prize depends on how often game3 is pressed before game2 is finished. No early press leaves
// the start at cl_2 and gives the mouse, one moves it to cl_4 and gives the gummy, and two move it
// to cl_5 and give the strawberry.
const std::string kMouse30 = kArcade30 + kGame2Done30 + prize30("cl_2", "cl_1");
const std::string kGummy30 = kArcade30 + "tap r509/st001mc/game3/cl_2\n" + kGame2Done30 + prize30("cl_4", "cl_2");
const std::string kStrawberry30 = kArcade30 + "tap r509/st001mc/game3/cl_2\ntap r509/st001mc/game3/cl_4\n" + kGame2Done30 +
                                  prize30("cl_5", "cl_3");

// The fixture holds no state of its own. A row brings its stage, its commands and the expected
// answers in one StageScenario.
class Feeds : public ::testing::TestWithParam<StageScenario> {};

// The body is the same for every row, as the checks are steps inside the scenario that feed()
// builds.
TEST_P(Feeds, EmptyTheBarAtOnceThenStepOnEachDelayToTheOverlay) { playScenario(GetParam()); }

// The item of `slot`, brought by `way` from the stage's first view, fed to
// `chara`: its reaction frames run from `first` to `last`, every one before the
// last timed at `delay` seconds, and the last brings `overlay`.
StageScenario feed(const char* label, int stage, const std::string& way, int slot, const char* chara, int first,
                   int last, double delay, const char* overlay) {
    // Gives for instance "get %st001_03_125.frame", the query repeated at each point of the
    // timeline.
    const std::string frame = std::string("get %") + chara + ".frame";
    // One second is 30 ticks, so a delay of 2 gives 60 and one of 3 gives 90. The added half
    // rounds to the nearest tick, as the cast alone would cut off the fraction.
    const int ticks = static_cast<int>(delay * 30 + 0.5);
    // No tick follows the feeding tap, so these answers show what the tap itself did. All five
    // slots must be 0 even if other items were carried: in S5Squirrel the axe and the lasso go
    // too.
    std::vector<Step> steps{
        road(way + "sel " + std::to_string(slot) + "\ntap %" + chara + "/cl_1\n"),
        // before any frame is drawn: the bar empty, nothing selected, the arrows gone
        ask("state", {{"items", {0, 0, 0, 0, 0}}, {"item_s", -1}, {"moveb_tf", false}, {"overlay", nullptr}}),
        ask(frame, first)};
    // Each round covers one gap. For frames 6 to 8 at 2 seconds: 59 ticks and still 6, one more
    // and 7, 59 more and still 7, one more and 8. This needs first below last. If they were equal
    // no step would be added, and the overlay would be expected right after the state had shown
    // none.
    for (int f = first; f < last; ++f)
        for (Step s : {road("tick " + std::to_string(ticks - 1) + "\n"),
                       ask("state", {{"overlay", nullptr}}),
                       ask(frame, f),  // one display frame before the delay ends
                       road("tick\n"),
                       ask(frame, f + 1)})  // when the delay ends
            steps.push_back(s);
    // No tick lies between the arrival of the last frame and this query, so the overlay has to
    // come in the same display frame.
    steps.push_back(ask("state", {{"overlay", {{"class", overlay}}}}));
    // Lets two more seconds run with the overlay up, so that a further step of the reaction would
    // show in the query below.
    steps.push_back(road("tick 60\n"));
    steps.push_back(ask(frame, last));  // a last frame rests
    return {label, stage, steps};
}

// The frames tell which reaction an item must set off: GameClear rows start at frame 5, or 6 in
// stage 1, and GameOver rows elsewhere. Different items may share one, as both birds of stage 12
// do with 8 to 10. The delay is 2 seconds up to stage 3 and 3 seconds from stage 4 on. gtest needs
// unique case names of letters, digits and underscores, so a new label should keep to that as
// well.
INSTANTIATE_TEST_SUITE_P(
    Stages, Feeds,
    ::testing::Values(
        feed("S1FreshBanana", 1, kBananas, 1, "st001_03_125", 6, 8, 2, "GameClear"),
        feed("S1RottenBanana", 1, kBananas, 0, "st001_03_125", 2, 4, 2, "GameOver"),
        feed("S2Apple", 2, kApple, 1, "st002_03_137", 5, 7, 2, "GameClear"),
        feed("S2Hammer", 2, kHammer, 0, "st002_03_137", 2, 4, 2, "GameOver"),
        feed("S3Fruit", 3, kWatered + "tap %st003_02_140/cl_2\n", 1, "st003_03_141", 5, 7, 2, "GameClear"),
        feed("S3Water", 3, kWatered, 0, "st003_03_141", 2, 4, 2, "GameOver"),
        feed("S4Grapes", 4, kGrapes + "page1\n", 0, "st004_03_151", 5, 7, 3, "GameClear"),
        feed("S4Bird", 4, kBird + "page1\n", 0, "st004_03_151", 2, 4, 3, "GameOver"),
        feed("S4Stool", 4, kStool, 0, "st004_03_151", 8, 10, 3, "GameOver"),
        feed("S5Strawberry", 5, kStrawberry + "page1\n", 1, "st005_03_chara_182", 5, 7, 3, "GameClear"),
        feed("S5Axe", 5, kAxe, 0, "st005_03_chara_182", 2, 4, 3, "GameOver"),
        feed("S5Squirrel", 5, kLogOpen + "page1\n", 1, "st005_03_chara_182", 8, 10, 3, "GameOver"),
        feed("S5Lasso", 5, kLogOpen + "page1\n", 2, "st005_03_chara_182", 11, 13, 3, "GameOver"),
        feed("S6IceCream", 6, kIceCream, 0, "st006_chara_189", 5, 7, 3, "GameClear"),
        feed("S7Cherries", 7, kCherries, 0, "st007_chara_203", 5, 7, 3, "GameClear"),
        feed("S7MuddyWater", 7, kMuddy, 0, "st007_chara_203", 2, 4, 3, "GameOver"),
        feed("S7Stone", 7, kStone, 0, "st007_chara_203", 8, 10, 3, "GameOver"),
        feed("S8BambooShoot", 8, kShoot, 1, "st008_chara_208", 5, 7, 3, "GameClear"),
        feed("S8RustyMachete", 8, kRusty, 0, "st008_chara_208", 11, 13, 3, "GameOver"),
        feed("S8SharpMacheteAfterTheBamboo", 8, kShoot, 0, "st008_chara_208", 11, 13, 3, "GameOver"),
        feed("S9Melon", 9, kMelon, 0, "st009_chara_215", 5, 7, 3, "GameClear"),
        feed("S9Grass", 9, kGrass, 0, "st009_chara_215", 2, 4, 3, "GameOver"),
        feed("S9SmallSun", 9, kSun, 0, "st009_chara_215", 8, 10, 3, "GameOver"),
        feed("S10Soup", 10, kSoup, 0, "st010_chara_222", 5, 7, 3, "GameClear"),
        feed("S10ChiliColdStove", 10, kChili, 0, "st010_chara_222", 2, 4, 3, "GameOver"),
        feed("S10Firewood", 10, kFirewood, 0, "st010_chara_222", 12, 14, 3, "GameOver"),
        feed("S11BrightApple", 11, kBrightApple, 0, "st011_chara_232", 5, 7, 3, "GameClear"),
        feed("S11GreyApple", 11, kGreyApple, 0, "st011_chara_232", 2, 4, 3, "GameOver"),
        feed("S11Pencil", 11, kPencil, 0, "st011_chara_232", 8, 10, 3, "GameOver"),
        feed("S11ColouredPencils", 11, kColouredPencils, 0, "st011_chara_232", 8, 10, 3, "GameOver"),
        feed("S12Fruit", 12, kFruit, 0, "st012_chara_244", 5, 7, 3, "GameClear"),
        feed("S12DirtyFruit", 12, kDirtyFruit, 0, "st012_chara_244", 2, 4, 3, "GameOver"),
        feed("S12LivelyBird", 12, kLively + "page1\n", 0, "st012_chara_244", 8, 10, 3, "GameOver"),
        feed("S12TiredBird", 12, kHutch, 0, "st012_chara_244", 8, 10, 3, "GameOver"),
        feed("S12Basket", 12, kHutch, 1, "st012_chara_244", 11, 13, 3, "GameOver"),
        feed("S13Pepper", 13, kPepper, 0, "st013_chara_248", 5, 7, 3, "GameClear"),
        feed("S13RottenPumpkin", 13, kPumpkins + "page1\n", 0, "st013_chara_248", 2, 4, 3, "GameOver"),
        feed("S14BurntPotato", 14, kBurntPotato, 1, "st014_262", 2, 4, 3, "GameOver"),
        feed("S14BakedPotato", 14, kBakedPotato, 1, "st014_262", 5, 7, 3, "GameClear"),
        feed("S14Ice", 14, kIce, 1, "st014_262", 8, 10, 3, "GameOver"),
        feed("S14Chisel", 14, kChisel, 0, "st014_262", 11, 13, 3, "GameOver"),
        feed("S15DirtyCheese", 15, kDirtyCheese, 1, "st015_278", 2, 4, 3, "GameOver"),
        feed("S15Cheese", 15, kCheese, 1, "st015_278", 5, 7, 3, "GameClear"),
        feed("S15RottenCheese", 15, kRottenCheese + "page1\n", 1, "st015_278", 2, 4, 3, "GameOver"),
        feed("S15RottenDirtyCheese", 15, kRottenCheese + "sel 1\ntap %st015_276/cl_1\npage1\n", 1, "st015_278", 8, 10, 3,
             "GameOver"),
        feed("S15Mouse", 15, kMouse, 1, "st015_278", 11, 13, 3, "GameOver"),
        feed("S15SmallHammer", 15, kSmallHammer, 0, "st015_278", 14, 16, 3, "GameOver"),
        feed("S16Pear", 16, kPear, 1, "st016_291", 5, 7, 3, "GameClear"),
        feed("S16Drill", 16, kDrill, 0, "st016_291", 11, 13, 3, "GameOver"),
        feed("S17MineralWater", 17, kMineralWater, 0, "st017_304", 5, 7, 3, "GameClear"),
        feed("S17Ball", 17, kBall + "page1\n", 0, "st017_304", 11, 13, 3, "GameOver"),
        feed("S18ThawedBread", 18, kThawedBread, 1, "st018_318", 5, 7, 3, "GameClear"),
        feed("S18BurntBread", 18, kBurntBread, 1, "st018_318", 2, 4, 3, "GameOver"),
        feed("S18FrozenBread", 18, kFrozenBread, 1, "st018_318", 11, 13, 3, "GameOver"),
        feed("S18Mallet", 18, kMallet18, 0, "st018_318", 14, 16, 3, "GameOver"),
        feed("S19RedApple", 19, kRedApple, 2, "st019_331", 5, 7, 3, "GameClear"),
        feed("S19ColourlessApple", 19, kColourlessApple + "page1\n", 1, "st019_331", 2, 4, 3, "GameOver"),
        feed("S19PickHammer", 19, kHammer19, 0, "st019_331", 14, 16, 3, "GameOver"),
        feed("S19IronOre", 19, kOre19, 2, "st019_331", 14, 16, 3, "GameOver"),
        feed("S19FishingRod", 19, kRod19, 1, "st019_331", 14, 16, 3, "GameOver"),
        feed("S20RedShrimp", 20, kRedShrimp, 0, "st020_342", 5, 7, 3, "GameClear"),
        feed("S20BlueShrimp", 20, kBlueShrimp, 0, "st020_342", 2, 4, 3, "GameOver"),
        feed("S20Extinguisher", 20, kExtinguisher, 0, "st020_342", 14, 16, 3, "GameOver"),
        feed("S21CutWatermelon", 21, kCutMelon, 1, "st021_362", 5, 7, 3, "GameClear"),
        feed("S21Leaf", 21, kLeaf, 0, "st021_362", 16, 18, 3, "GameOver"),
        feed("S22TastyNut", 22, kTastyNut, 1, "st022_383", 5, 7, 3, "GameClear"),
        feed("S22RoughDiamond", 22, kRoughDiamond + "page1\n", 1, "st022_383", 17, 19, 3, "GameOver"),
        feed("S22PolishedDiamond", 22, kPolishedDiamond + "page1\n", 1, "st022_383", 17, 19, 3, "GameOver"),
        feed("S22HardNut", 22, kHardNut, 1, "st022_383", 17, 19, 3, "GameOver"),
        feed("S22PickHammer", 22, kPickHammer, 0, "st022_383", 14, 16, 3, "GameOver"),
        feed("S23Apple", 23, kApple23, 1, "st023_398", 5, 7, 3, "GameClear"),
        feed("S23TastyFruit", 23, kTasty23, 2, "st023_398", 5, 7, 3, "GameClear"),
        feed("S23GreenBrush", 23, kBrushes23, 0, "st023_398", 14, 16, 3, "GameOver"),
        feed("S23RedBrush", 23, kBrushes23, 1, "st023_398", 14, 16, 3, "GameOver"),
        feed("S23OrangeBrush", 23, kBrushes23, 2, "st023_398", 14, 16, 3, "GameOver"),
        feed("S23MouldyGummy", 23, kGummy23, 3, "st023_398", 8, 10, 3, "GameOver"),
        feed("S23WatermelonLeaf", 23, kLeaf23, 0, "st023_398", 14, 16, 3, "GameOver"),
        feed("S24CupNoodles", 24, kNoodles, 1, "st024_417", 5, 7, 3, "GameClear"),
        feed("S24MudBall", 24, kMudBall, 1, "st024_417", 14, 16, 3, "GameOver"),
        feed("S25ChocolateEgg", 25, kChocolate25, 0, "st025_459", 5, 7, 3, "GameClear"),
        feed("S25Eggshell", 25, kEggshell25, 0, "st025_459", 2, 4, 3, "GameOver"),
        feed("S25Firefly", 25, kFirefly25, 0, "st025_459", 11, 13, 3, "GameOver"),
        feed("S26GrilledFish", 26, kGrilled26, 1, "st026_473", 5, 7, 3, "GameClear"),
        feed("S26RawFish", 26, kFish26, 1, "st026_473", 11, 13, 3, "GameOver"),
        feed("S26Sand", 26, kSand26, 0, "st026_473", 14, 16, 3, "GameOver"),
        feed("S26Screwdriver", 26, kDriver26, 0, "st026_473", 14, 16, 3, "GameOver"),
        feed("S26CharredFish", 26, kCharred26, 1, "st026_473", 2, 4, 3, "GameOver"),
        feed("S26Ice", 26, kDriver26 + kIce26, 1, "st026_473", 17, 19, 3, "GameOver"),
        feed("S27Mushroom", 27, kMushroom27, 1, "st027_484", 5, 7, 3, "GameClear"),
        feed("S27Axe", 27, kAxe27, 0, "st027_484", 14, 16, 3, "GameOver"),
        feed("S28Chocolate", 28, kChocolate28 + "page1\n", 1, "st028_501", 5, 7, 3, "GameClear"),
        feed("S28MouldyGummy", 28, kGummy28 + "page1\n", 0, "st028_501", 8, 10, 3, "GameOver"),
        feed("S28LittleBird", 28, kBird28 + "page1\n", 0, "st028_501", 11, 13, 3, "GameOver"),
        feed("S28BackScratcher", 28, kScratcher28 + "page1\n", 0, "st028_501", 14, 16, 3, "GameOver"),
        feed("S28Rag", 28, kRag28 + "page1\n", 0, "st028_501", 14, 16, 3, "GameOver"),
        feed("S29RawOyster", 29, kOyster29, 0, "st029_517", 5, 7, 3, "GameClear"),
        feed("S29RawFish", 29, kFish29, 0, "st029_517", 11, 13, 3, "GameOver"),
        feed("S29FishBone", 29, kBone29, 1, "st029_517", 2, 4, 3, "GameOver"),
        feed("S29WeekOldWater", 29, kWater29, 0, "st029_517", 14, 16, 3, "GameOver"),
        feed("S29FishingRod", 29, kRod29, 0, "st029_517", 17, 19, 3, "GameOver"),
        feed("S29SmallDriedEgg", 29, kEgg29, 0, "st029_517", 20, 22, 3, "GameOver"),
        feed("S30TastyStrawberry", 30, kStrawberry30, 0, "st030_531", 5, 7, 3, "GameClear"),
        feed("S30MouldyGummy", 30, kGummy30, 0, "st030_531", 8, 10, 3, "GameOver"),
        feed("S30Mouse", 30, kMouse30, 0, "st030_531", 11, 13, 3, "GameOver"),
        feed("S30GameController", 30, kControllers30, 0, "st030_531", 17, 19, 3, "GameOver")),
    scenarioName);

}  // namespace
}  // namespace hc::test
