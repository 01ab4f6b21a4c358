/*
 * Hands the process arguments to `hc::app::main` and returns its status.
 */
#include "app/run.h"

int main(int argc, char** argv) { return hc::app::main(argc, argv); }
