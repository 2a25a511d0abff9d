/*
 * Runs the engine on its arguments, less the program's name.
 */
#include "engine/startup.h"

int main(int argc, char** argv) { return morvane::run_program({argv + (argc > 0), argv + argc}); }
