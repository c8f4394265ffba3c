// Placeholder: the icon drawings are added with the container view.
extern "C" const unsigned char* qkIconData(int, unsigned long* size) { *size = 0; return nullptr; }
