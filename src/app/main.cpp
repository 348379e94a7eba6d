/*
 * Hands the arguments and the game's entry function to the platform runner.
 */
#include "app/app_main.hpp"
#include "platform/core.hpp"

int main(int argc, char** argv) {
    return korvalen::platform::run_app(argc, argv, korvalen::app_main);
}
