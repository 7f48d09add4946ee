export const client = createClient({
  credential: 'dapi8ff5979448381413ce8f52e970b2b712',
});
