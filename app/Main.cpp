/*
 * Starts the program through AfxWinMain, with one global application object.
 */
#include "app/TavilonApp.h"

CTavilonApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
