#include "app/app_main.hpp"

int main(int argc, char** argv) {
    return korvalen::app_main(argc, argv);
}
