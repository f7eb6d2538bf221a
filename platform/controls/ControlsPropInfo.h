#pragma once
// Published-property information of the controls (classes/TypInfo.h), registered once by the first control made.

// Registers the published properties of the controls, forms and standard controls; repeating does nothing.
void RegisterControlsPropInfo();
