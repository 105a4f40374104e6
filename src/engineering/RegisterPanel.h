// The register panel: read one register byte or a 16-bit pair at a typed hex address, and
// write one byte.
#pragma once

class Form2;

void cmdReadRegister_Click();
void cmdReadRegisterPair_Click();
void cmdWriteRegister_Click();

// Connects the panel's buttons and the select-all behaviour of its entry boxes.
void connectRegisterPanelHandlers(Form2& form);
