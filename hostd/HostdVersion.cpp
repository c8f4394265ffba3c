// Placeholder unit so the library has a body before the server lands.
namespace koralt_hostd { const char* version() { return "1.0"; } }
