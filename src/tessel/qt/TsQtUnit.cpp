// placeholder
namespace tessel_qt { int unit = 0; }
