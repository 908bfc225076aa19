#pragma once

// The editor's makers of meters, time graphs and menus for the engine's views
// (NMetersGUIServices). Library start; tests call it too.
void NRegisterMeterGUI();
