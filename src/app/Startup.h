// The program entry's steps: the single-instance decision, the hand-over of a second instance,
// and the creation of the forms in their order.
#pragma once

#include <QStringList>

namespace arl {

// The second instance's hand-over: without parameters nothing happens; otherwise the block goes
// to the running instance and a refusal shows message 434 (both placeholders "Auralith").
void RunHandOver(const QStringList& params);

// Message 434 as the second instance shows it.
void ShowBusyMessage();

// The whole program: returns the exit code.
int RunProgram(int argc, char** argv);

}  // namespace arl
