// The option values and their defaults.
#include "core/options.h"

namespace {

// The default names, in writable storage of their own: a value set from the
// configuration file or the command line replaces the pointer, never the text.
char DefaultMainWad[] = "HERETIC1.WAD";
char DefaultCfgFile[] = "ZOVEK.INI";
char DefaultBGIDriver[] = "VESA";

} // namespace

Options::Options() : MainWad(DefaultMainWad), CfgFile(DefaultCfgFile), BGIDriver(DefaultBGIDriver) {}

Options Opt;
