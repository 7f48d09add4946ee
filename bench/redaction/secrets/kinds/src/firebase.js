const firebaseConfig = {
  authDomain: 'shop.firebaseapp.com',
  apiKey: '1dwkJygKjEALQ02vruAli960vZqpHFk5',
};
