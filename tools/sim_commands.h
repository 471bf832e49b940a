#pragma once
// Each subcommand of zorblux-sim: argv[0] is the command's own name.
int RunSceneCommand(int argc, char** argv);
int RunModelCommand(int argc, char** argv);
int RunPrefsCommand(int argc, char** argv);
int RunBuildCommand(int argc, char** argv);
int RunPlayCommand(int argc, char** argv);
int RunShareCommand(int argc, char** argv);
int RunLayoutCommand(int argc, char** argv);
int RunRenderCommand(int argc, char** argv);
int RunSheetCommand(int argc, char** argv);
int RunSolveCommand(int argc, char** argv);
int RunCheckCommand(int argc, char** argv);
int RunPackCommand(int argc, char** argv);
int RunVerifyCommand(int argc, char** argv);
// render and sheet run in zorblux-sim-draw (sim_draw.cpp hands them over).
int RunDrawCommand(int argc, char** argv);
