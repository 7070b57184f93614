#pragma once

class QWidget;

// The application's entry point: the host has created the main window and registered
// its plug-ins; this sets up the services and shows the root view inside that window.
int korvanelAppMain(QWidget *window);
