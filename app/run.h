#pragma once

namespace hc::app {

// The whole program: options, assets, platform, then desktop or headless play.
int main(int argc, char** argv);

}  // namespace hc::app
