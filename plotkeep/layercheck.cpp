// Linked with every object of the shell and no feature: it builds only while the shell
// calls nothing that a feature defines. It is never run.
int main() {
    return 0;
}
