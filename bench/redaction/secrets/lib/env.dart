class Env {
  static const privateKey = 'mv6oMcb3E2XkMIjWP7mxy6EkgNzfi1';
  static const stripeRestricted = 'rk_live_N80fD1XBNLXC52LwGLdSLl5S';
}
