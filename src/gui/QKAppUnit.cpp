// Program-wide definitions live beside the classes that own them.
namespace koralt {
int appUnit = 0;
}
