#pragma once
// The test program run as a child Tabulant: the whole start-up
// (RunTabulant), on the offscreen platform, with the state database that
// XDG_STATE_HOME names. Its connect dialog is cancelled; then
//   type TEXT...   opens a query tab per text, types it with key events,
//                  waits until the journal has written every tab, prints
//                  "ready" and the tabs' texts, and runs until killed;
//   restore [no]   answers Yes (No) to the restore offer, prints what it
//                  was asked and the texts of its query tabs, and quits.
// Printed texts are lines "text <hex>", "asked <hex>".

int RunJournalChild(int argc, char** argv);

class QDialog;
// Presses "Discard all" when the dialog is the question of closing many tabs.
void DiscardAll(QDialog& dialog);

// The bytes as hex digits, and back.
#include <string>
std::string ToHex(const std::string& bytes);
std::string FromHex(const std::string& hex);
