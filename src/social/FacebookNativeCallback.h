#pragma once
// The way the social plug-in's answers come in. The Java plug-in calls the exported
// Java_org_Plugin_Facebook_FacebookPlugin_nativeCallback (FacebookNativeCallback.cpp), which
// hands its code and text here; stand-ins for the plug-in (the desktop program, tests) call this
// directly. Main thread only.

// Passes the answer to the installed FacebookMgr; text may be null. Without a manager (no game
// running) the answer is dropped with a log line.
void deliverFacebookAnswer(int code, const char* text);
