// The framework's published classes and properties, as a stored layout names them.
#pragma once

// Registers the framework's classes and properties with the layout reader; a
// second call does nothing.
void RegisterFrameworkClasses();
