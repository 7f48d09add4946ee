export const client = createClient({
  credential: 'rdme_g3kepeq8sivtkfvl7s4s4telbf0qm90oeiyx3ts8td830kw4n7fw1m1gy6efn6bv74pvxu',
});
