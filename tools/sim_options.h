#pragma once
// The command line of one zorblux-sim subcommand: the game's option reader (CommandOptions), whose
// error lines read "zorblux-sim <command>: <problem> (Usage: <synopsis>)". Anything the declarations
// do not allow is a usage error: one line on stderr and exit status 2.
#include <string>

#include "platform/base/command_options.h"

class SimOptions : public CommandOptions {
 public:
  /// Takes every --verbose after the subcommand out of argv (each log line then goes to the terminal
  /// as it is written) and returns the new argc.
  static int TakeVerbose(int argc, char** argv);

  /// `command` is the subcommand's name ("run"); `synopsis` its usage, shown on one line with every
  /// error; `help` the text printed for --help (the synopsis when empty).
  SimOptions(const std::string& command, const std::string& synopsis, const std::string& help = {});
};
